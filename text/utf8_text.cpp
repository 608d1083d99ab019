/*
 * Converts both ways through single code points: UTF-16 is joined into a character and written as
 * one to four bytes, while UTF-8 is decoded one character at a time and appended as UTF-16. Bad
 * input stops neither loop; it yields U+FFFD and reading goes on one unit or byte later.
 */
#include "text/utf8_text.h"

#include "text/utf16.h"

namespace {

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  // Three bytes is the most one unit needs: a surrogate pair takes four for its two units.
  out.reserve(text.size() * 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (IsSurrogatePairAt(text, i)) {
      c = SurrogatePairValue(text, i);
      ++i;
    } else if (IsUtf16Surrogate(text[i])) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

TUtf8Char DecodeUtf8Char(std::string_view text) {
  if (text.empty()) return {};
  const auto b = static_cast<unsigned char>(text[0]);
  const int extra = b < 0x80             ? 0
                    : (b & 0xE0) == 0xC0 ? 1
                    : (b & 0xF0) == 0xE0 ? 2
                    : (b & 0xF8) == 0xF0 ? 3
                                         : -1;
  // An extra equal to the size already means a byte is missing, since the lead byte counts too.
  if (extra < 0 || static_cast<std::size_t>(extra) >= text.size()) return {};
  char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k <= extra; ++k) {
    const auto t = static_cast<unsigned char>(text[k]);
    if ((t & 0xC0) != 0x80) return {};
    cp = (cp << 6) | (t & 0x3F);
  }
  // The smallest value each length may carry, so that overlong forms fail: 0xC0 0x80 decodes to 0,
  // below 0x80.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
  return {cp, extra + 1};
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const TUtf8Char c = DecodeUtf8Char(text.substr(i));
    AppendUtf16(out, c.length == 0 ? char32_t{0xFFFD} : c.codePoint);
    // Skips a single byte on failure, so a good character after a cut-off one survives: 0xE4 0x41
    // gives U+FFFD, then "A".
    i += c.length == 0 ? 1 : static_cast<std::size_t>(c.length);
  }
  return out;
}
