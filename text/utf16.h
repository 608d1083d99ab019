#pragma once

#include <string>

// Appends `codePoint` (at most U+10FFFF, not itself a surrogate) as UTF-16:
// one unit, or above U+FFFF a surrogate pair.
void AppendUtf16(std::u16string& out, char32_t codePoint);
