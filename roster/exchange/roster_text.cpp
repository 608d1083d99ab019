#include "roster/exchange/roster_text.h"

#include <cstdio>

#include "text/gbk_text.h"
#include "text/utf16.h"
#include "text/utf8_text.h"
#include "text/message_text.h"

std::string NameOfCharacter(char32_t codePoint) {
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(codePoint));
  // A control character or a lone surrogate is only named by its number.
  if (codePoint < 0x20 || codePoint == 0x7F || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return number;
  std::u16string unit;
  AppendUtf16(unit, codePoint);
  // Named: "'" + a temporary is a false -Wrestrict to GCC 12 at -O3.
  const std::string text = Utf16ToUtf8(unit);
  return "'" + text + "' (" + number + ")";
}

bool IsControlCharacter(char32_t c) { return c < 0x20 || c == 0x7F; }

void RefuseControlCharacter(char32_t c) {
  if (c == '\r' || c == '\n') throw ERosterTextError(Tr("a roster line cannot hold a line break"));
  if (IsControlCharacter(c))
    throw ERosterTextError(Tr("a roster line cannot hold the control character %s", {NameOfCharacter(c)}));
}

bool IsUtf8(std::string_view bytes) {
  // Malformed sequences come back as U+FFFD, so only well-formed text survives
  // the round trip unchanged.
  return Utf16ToUtf8(Utf8ToUtf16(bytes)) == bytes;
}

std::string RosterLineFromUtf16(std::u16string_view text) {
  std::string gbk;
  for (std::size_t i = 0; i < text.size();) {
    const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() &&
                      text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    const std::u16string_view one = text.substr(i, pair ? 2 : 1);
    const char32_t codePoint =
        pair ? 0x10000 + ((char32_t{one[0]} - 0xD800) << 10) + (char32_t{one[1]} - 0xDC00) : one[0];
    RefuseControlCharacter(codePoint);
    // Encoding gives "?" (or a look-alike) for a character GBK lacks: only a
    // character that decodes back to itself has a GBK form.
    const std::string bytes = Utf16ToGbk(one);
    if (GbkToUtf16(bytes) != one)
      throw ERosterTextError(Tr("%s has no GBK form", {NameOfCharacter(codePoint)}));
    gbk += bytes;
    i += one.size();
  }
  return gbk;
}

std::string RosterLineFromUtf8(std::string_view utf8) {
  if (!IsUtf8(utf8)) throw ERosterTextError(Tr("the text is not valid UTF-8"));
  return RosterLineFromUtf16(Utf8ToUtf16(utf8));
}
