/*
 * Packs two settings texts back to back with no separator or length between them; the way back
 * finds the border by counting line ends, so it relies on the first text having exactly 30.
 */
#include "app/presenter/unsaved_values.h"

#include "roster/settings_format.h"

namespace {

constexpr int kFileLines = 30;

// Where the second part begins: after the first part's 30 line ends.
std::size_t SecondPart(std::string_view bytes) {
  std::size_t at = 0;
  for (int line = 0; line < kFileLines && at < bytes.size(); ++line) {
    const std::size_t end = bytes.find('\n', at);
    // Too few line ends: everything counts as the first part and the second is empty.
    if (end == std::string_view::npos) return bytes.size();
    at = end + 1;
  }
  return at;
}

}  // namespace

std::string UnsavedValuesPath(const std::string& path) { return path + ".unsaved"; }

std::string FormatUnsavedValues(const TUnsavedValues& values) {
  // Own values come first, as ParseUnsavedValues expects.
  return FormatSettings(values.mine.roster, values.mine.link) +
         FormatSettings(values.base.roster, values.base.link);
}

TUnsavedValues ParseUnsavedValues(std::string_view bytes) {
  const std::size_t second = SecondPart(bytes);
  TUnsavedValues values;
  ParseSettings(bytes.substr(0, second), values.mine.roster, values.mine.link);
  ParseSettings(bytes.substr(second), values.base.roster, values.base.link);
  return values;
}
