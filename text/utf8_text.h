#pragma once

#include <string>
#include <string_view>

// UTF-16 <-> UTF-8 for the command-line tool's output and input.
// Unpaired surrogates and malformed UTF-8 become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

// One character at the start of UTF-8 text.
struct TUtf8Char {
  char32_t codePoint = 0;
  // Bytes the character takes (1 to 4); 0 when the bytes there are no
  // well-formed character: a stray continuation byte, a sequence cut off,
  // overlong, a surrogate or beyond U+10FFFF, and for empty text.
  int length = 0;
};

// Decodes the character at text[0]; reads at most four bytes.
TUtf8Char DecodeUtf8Char(std::string_view text);
