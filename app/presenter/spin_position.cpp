/*
 * Parses the number by hand, from the trimmed text through an optional sign to the digits, and
 * gives back `current` at the first thing that rules it out.
 */
#include "app/presenter/spin_position.h"

#include <limits>

namespace {

bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

}  // namespace

int SpinPosition(const std::u16string& buddyText, int current, int minimum, int maximum) {
  std::size_t begin = 0, end = buddyText.size();
  while (begin < end && IsBlank(buddyText[begin])) ++begin;
  while (end > begin && IsBlank(buddyText[end - 1])) --end;
  std::size_t i = begin;
  const bool negative = i < end && buddyText[i] == u'-';
  if (i < end && (buddyText[i] == u'+' || buddyText[i] == u'-')) ++i;
  // Empty text, blanks alone and a lone sign all end here.
  if (i == end) return current;
  long long value = 0;
  for (; i < end; ++i) {
    const char16_t c = buddyText[i];
    if (c < u'0' || c > u'9') return current;
    // Checked after each digit, so `value` cannot overflow; the + 1 lets the lowest int's
    // magnitude through.
    value = value * 10 + (c - u'0');
    // Beyond every int, so beyond the range; more digits only add to it.
    if (value > std::numeric_limits<int>::max() + 1LL) return current;
  }
  if (negative) value = -value;
  if (value < minimum || value > maximum) return current;
  return static_cast<int>(value);
}
