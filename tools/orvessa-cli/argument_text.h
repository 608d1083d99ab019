#pragma once

#include <string>
#include <string_view>
#include <vector>

// Argument `index` of a verb's arguments (argv[2 + index]) as a roster line
// in GBK, read as the user typed it: on Windows from the wide command line,
// since the narrow one has already lost what the ANSI code page lacks;
// elsewhere in the locale's encoding (LC_CTYPE), UTF-8 in the C locale.
// Throws ERosterTextError (roster_text.h) as RosterLineFromUtf16 does, and
// for bytes that are not valid in that encoding.
std::string RosterLineFromArgument(const std::vector<std::string>& verbArgs, std::size_t index);

#ifndef _WIN32
// The same for `text` in the encoding named `codeset` (as nl_langinfo(CODESET)
// names it); UTF-8 for a codeset the system cannot convert from.
std::string RosterLineInCodeset(std::string_view text, const std::string& codeset);
#endif
