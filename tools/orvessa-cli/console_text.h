#pragma once

#include <cstdio>
#include <string_view>

// Writes `text`, UTF-8 as the tool holds every text, to `stream`: on a
// Windows console as its characters (WriteConsoleW), so that what the
// console's code page lacks shows as well; to a file, a pipe or a terminal
// elsewhere, the UTF-8 bytes as they are.
void WriteText(std::FILE* stream, std::string_view text);
