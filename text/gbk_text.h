#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Conversion between the GBK code page (Windows code page 936) and Unicode.
// DecodeGbkChar and Utf16ToGbk have one backend per platform (ICU, code page
// 936); GbkToUtf16 is built on DecodeGbkChar.

// One character at the start of a GBK byte string.
struct TGbkChar {
  char32_t codePoint = 0;
  // Bytes the character takes (1 or 2); 0 when the first byte does not begin
  // a valid GBK character.
  int length = 0;
};

// Decodes the character at bytes[0]; reads at most min(size, 2) bytes.
// size == 0 gives length 0.
TGbkChar DecodeGbkChar(const unsigned char* bytes, std::size_t size);

// GBK bytes to UTF-16. Each byte that does not begin a valid character
// becomes U+FFFD; never reads past the end.
std::u16string GbkToUtf16(std::string_view gbk);

// The same as UTF-8: for a message or the tool's output that quotes GBK bytes.
std::string GbkToUtf8(std::string_view gbk);

// UTF-16 to GBK bytes; a character GBK cannot hold becomes "?".
std::string Utf16ToGbk(std::u16string_view text);
