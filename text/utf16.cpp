/*
 * Appends one code point, splitting it into two units only above U+FFFF.
 */
#include "text/utf16.h"

void AppendUtf16(std::u16string& out, char32_t codePoint) {
  if (codePoint < 0x10000) {
    out.push_back(static_cast<char16_t>(codePoint));
    return;
  }
  // U+1F600 gives v = 0xF600, hence 0xD83D and 0xDE00.
  const char32_t v = codePoint - 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
}
