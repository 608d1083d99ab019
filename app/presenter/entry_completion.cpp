/*
 * Works out what a drop-down's edit text becomes after a keystroke. TypedText gives the text the
 * keystroke would make, and CompleteEntry takes such a text and looks for the first entry it
 * begins. Neither keeps any state.
 */
#include "app/presenter/entry_completion.h"

#include <algorithm>

namespace {

// Folds only half-width and full-width Latin capitals, one unit to one unit, so lengths and
// positions stay the same.
char16_t FoldCase(char16_t c) {
  if (c >= u'A' && c <= u'Z') return c - u'A' + u'a';
  if (c >= u'\uFF21' && c <= u'\uFF3A') return c - u'\uFF21' + u'\uFF41';  // full-width A-Z
  return c;
}

bool BeginsWithIgnoringCase(const std::u16string& text, const std::u16string& prefix) {
  // The size test must come first: std::equal reads as many units from the text as the prefix has.
  return prefix.size() <= text.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char16_t a, char16_t b) { return FoldCase(a) == FoldCase(b); });
}

}  // namespace

TEntryCompletion CompleteEntry(const std::u16string& typed, const std::vector<std::u16string>& entries) {
  TEntryCompletion result;
  result.text = typed;
  result.highlightStart = static_cast<int>(typed.size());
  if (typed.empty()) return result;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::u16string& entry = entries[i];
    if (BeginsWithIgnoringCase(entry, typed)) {
      result.entry = static_cast<int>(i);
      result.text = typed + entry.substr(typed.size());
      result.highlightLength = static_cast<int>(entry.size() - typed.size());
      break;
    }
  }
  return result;
}

std::u16string TypedText(std::u16string text, int selectionStart, int selectionEnd,
                         std::u16string_view typed) {
  const int size = static_cast<int>(text.size());
  const int start = std::clamp(selectionStart, 0, size);
  // Clamping to start rather than 0 keeps the length below from going negative; an end before the
  // start becomes a plain insertion. Typing "2" over 3..6 of "115200" gives "1152".
  const int end = std::clamp(selectionEnd, start, size);
  return text.replace(start, end - start, typed);
}
