#pragma once

#include <string>
#include <string_view>
#include <vector>

// The words of an options file, such as the scheduled send's send.conf, as
// arguments: split at blanks and line breaks, never through a shell, so
// nothing in the file is run or expanded but "~". "#" at the start of a word
// makes the rest of its line a comment. Double or single quotes keep blanks
// and "#" inside a word and are dropped; a backslash is an ordinary
// character (a Windows path). "~" alone or before "/" at the start of a word
// is `home`, when that is not empty. A UTF-8 byte-order mark at the start is
// passed over. Each word comes with the line it starts on, counted from 1.
// Throws EUsageError (cli_args.h) naming `file` and the line of a quote that
// is never closed.
struct TOptionWord {
  std::string text;
  int line = 0;
  bool operator==(const TOptionWord&) const = default;
};
std::vector<TOptionWord> OptionWords(std::string_view text, std::string_view home, const std::string& file);
