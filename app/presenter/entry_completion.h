#pragma once

#include <string>
#include <string_view>
#include <vector>

// What a drop-down shows after a typed character.
struct TEntryCompletion {
  int entry = -1;          // the selected entry, -1 for none
  std::u16string text;     // the edit part's text
  int highlightStart = 0;  // the added rest of the entry, highlighted
  int highlightLength = 0;
};

// `typed` is the edit text the keystroke made. When it begins an entry,
// compared without regard to case (of the Latin letters, half- and
// full-width), the first such entry from the top is selected and the text is
// `typed` followed by the rest of that entry, the rest highlighted.
// Otherwise no entry and the text as typed. Empty text begins no entry.
TEntryCompletion CompleteEntry(const std::u16string& typed, const std::vector<std::u16string>& entries);

// The edit text that typing `typed` makes of `text` whose selection runs
// from `selectionStart` to `selectionEnd` (both at the caret when nothing is
// selected): the selection replaced by what was typed. Positions past the
// end of the text count as its end.
std::u16string TypedText(std::u16string text, int selectionStart, int selectionEnd,
                         std::u16string_view typed);
