// Writes what the platform's GBK tables and page font make of every byte and
// byte pair, and the GBK bytes of every UTF-16 code unit, one line each, so
// that two platforms' backends can be compared with cmp.
#include <cstdio>
#include <string>

#include "panel/glyph_source.h"
#include "panel/page_font.h"
#include "text/gbk_text.h"

namespace {

void PrintCells(std::FILE* out, const TPageFont& font, const unsigned char* bytes, std::size_t size) {
  const auto [glyph, length] = font.GlyphAt(bytes, size);
  std::fprintf(out, " %d", length);
  for (const std::uint16_t row : glyph->rowsMsbLeft) std::fprintf(out, " %04x", row);
}

void PrintDecoded(std::FILE* out, const TPageFont& font, const unsigned char* bytes, std::size_t size) {
  const TGbkChar ch = DecodeGbkChar(bytes, size);
  std::fprintf(out, " %d %04x", ch.length, static_cast<unsigned>(ch.codePoint));
  PrintCells(out, font, bytes, size);
  std::fputc('\n', out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: page_font_dump OUT\n");
    return 2;
  }
  // Binary: a Windows text stream would add a CR to every line.
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  const TPageFont font(OpenUnifontGlyphSource());
  for (int b = 0; b < 0x100; ++b) {
    const unsigned char byte = static_cast<unsigned char>(b);
    std::fprintf(out, "%02x", b);
    PrintDecoded(out, font, &byte, 1);
  }
  for (int pair = 0x8000; pair < 0x10000; ++pair) {
    const unsigned char bytes[2] = {static_cast<unsigned char>(pair >> 8),
                                    static_cast<unsigned char>(pair & 0xFF)};
    std::fprintf(out, "%04x", pair);
    PrintDecoded(out, font, bytes, 2);
  }
  for (int unit = 1; unit < 0x10000; ++unit) {
    const std::string gbk = Utf16ToGbk(std::u16string(1, static_cast<char16_t>(unit)));
    std::fprintf(out, "u%04x", unit);
    for (const char c : gbk) std::fprintf(out, " %02x", static_cast<unsigned char>(c));
    std::fputc('\n', out);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
