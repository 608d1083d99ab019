#include "text/gbk_text.h"

#include "text/utf16.h"
#include "text/utf8_text.h"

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
    AppendUtf16(out, ch.codePoint);
    p += ch.length;
    left -= ch.length;
  }
  return out;
}

std::string GbkToUtf8(std::string_view gbk) { return Utf16ToUtf8(GbkToUtf16(gbk)); }
