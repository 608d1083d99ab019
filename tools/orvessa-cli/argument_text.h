#pragma once

#include <string>
#include <vector>

// Argument `index` of a verb's arguments (argv[2 + index]) as a roster line
// in GBK, read as the system hands arguments over: on Windows from the wide
// command line, since the narrow one has already lost what the ANSI code
// page lacks; elsewhere as UTF-8, whatever the locale says.
// Throws ERosterTextError (roster_text.h) as RosterLineFromUtf16 and
// RosterLineFromUtf8 do.
std::string RosterLineFromArgument(const std::vector<std::string>& verbArgs, std::size_t index);
