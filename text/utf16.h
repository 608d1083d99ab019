#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Appends `codePoint` (at most U+10FFFF, not itself a surrogate) as UTF-16:
// one unit, or above U+FFFF a surrogate pair.
void AppendUtf16(std::u16string& out, char32_t codePoint);

inline bool IsUtf16Surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// Whether text[at] and text[at + 1] are a high and a low surrogate, one
// character above U+FFFF.
inline bool IsSurrogatePairAt(std::u16string_view text, std::size_t at) {
  return at + 1 < text.size() && text[at] >= 0xD800 && text[at] <= 0xDBFF && text[at + 1] >= 0xDC00 &&
         text[at + 1] <= 0xDFFF;
}

// The code point of the pair at text[at], text[at + 1] (IsSurrogatePairAt).
inline char32_t SurrogatePairValue(std::u16string_view text, std::size_t at) {
  return 0x10000 + ((char32_t{text[at]} - 0xD800) << 10) + (char32_t{text[at + 1]} - 0xDC00);
}
