#pragma once

#include <string>
#include <string_view>

// A path as the program holds it, in UTF-8 (the tool's arguments come so
// from the wide command line), as the UTF-16 the wide Win32 file calls take:
// every name arrives whole, also one the ANSI code page lacks ("Zoë", "値班").
std::wstring WidePath(std::string_view utf8);

// A path a wide call gave, such as the program's own folder, in UTF-8.
std::string NarrowPath(std::wstring_view wide);
