#pragma once

#include <string>
#include <vector>

// Argument `index` of a verb's arguments (argv[2 + index]) as a roster line
// in GBK, read as the user typed it: on Windows from the wide command line,
// since the narrow one has already lost what the ANSI code page lacks;
// elsewhere as UTF-8, the locale's encoding on the systems the tool is for.
// Throws ERosterTextError (roster_text.h) as RosterLineFromUtf16 does, and
// for malformed UTF-8.
std::string RosterLineFromArgument(const std::vector<std::string>& verbArgs, std::size_t index);
