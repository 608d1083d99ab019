/*
 * Looks up the words for an English message and fills in its values. Tr translates the format
 * first and fills it afterwards, so a translation may reorder the values with numbered
 * placeholders such as %2$s.
 */
#include "text/message_text.h"

#include <vector>

namespace {

TMessageLookup gLookup = nullptr;

std::string Filled(std::string_view format, std::span<const std::string_view> v) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 == format.size()) {
      out += format[i];
      continue;
    }
    if (format[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    std::size_t number = 0;
    while (j < format.size() && format[j] >= '0' && format[j] <= '9')
      number = number * 10 + (format[j++] - '0');
    const bool positional = j > i + 1 && j + 1 < format.size() && format[j] == '$' && format[j + 1] == 's';
    const bool plain = j == i + 1 && format[j] == 's';
    // A numbered placeholder leaves next alone: "%2$s %s" with a and b gives "b a". For %0$s the
    // subtraction wraps to a huge index, which the check below rejects.
    const std::size_t index = positional ? number - 1 : next;
    if ((!positional && !plain) || index >= v.size()) {
      // Only the percent sign is copied; the rest follows as ordinary text, so a placeholder
      // without a value stays visible.
      out += format[i];
      continue;
    }
    out += v[index];
    if (plain) ++next;
    i = positional ? j + 1 : j;
  }
  return out;
}

}  // namespace

void SetMessageLookup(TMessageLookup lookup) { gLookup = lookup; }

std::string Tr(std::string_view english) {
  if (!gLookup) return std::string(english);
  // The lookup takes a C string, and a string_view need not end in a null character.
  const std::string key(english);
  const char* words = gLookup(key.c_str());
  return words ? std::string(words) : key;
}

std::string Tr(std::string_view format, std::initializer_list<std::string_view> values) {
  return FillPlaceholders(Tr(format), values);
}

std::string Tr(std::string_view format, std::span<const std::string> values) {
  return FillPlaceholders(Tr(format), values);
}

std::string FillPlaceholders(std::string_view format, std::span<const std::string> values) {
  return Filled(format, std::vector<std::string_view>(values.begin(), values.end()));
}

std::string FillPlaceholders(std::string_view format, std::initializer_list<std::string_view> values) {
  return Filled(format, std::span<const std::string_view>(values.begin(), values.size()));
}
