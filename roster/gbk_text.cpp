#include "roster/gbk_text.h"

// Built on DecodeGbkChar so that the window shows exactly the characters the
// page draws, on every platform.
std::u16string GbkToUtf16(std::string_view gbk) {
  std::u16string out;
  out.reserve(gbk.size());
  const auto* p = reinterpret_cast<const unsigned char*>(gbk.data());
  std::size_t left = gbk.size();
  while (left > 0) {
    TGbkChar ch = DecodeGbkChar(p, left);
    if (ch.length == 0) ch = {U'\uFFFD', 1};
    if (ch.codePoint > 0xFFFF) {
      const char32_t v = ch.codePoint - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(ch.codePoint));
    }
    p += ch.length;
    left -= ch.length;
  }
  return out;
}
