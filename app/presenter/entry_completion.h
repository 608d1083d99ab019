#pragma once

#include <string>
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
