#pragma once

#include <string>

// A path in the ANSI code page, as the C library's fopen reads it, as the
// UTF-16 the wide Win32 file calls take.
std::wstring WidenAnsiPath(const std::string& path);
