/*
 * Cuts rendered glyphs to fixed cell masks and caches them. ASCII is rendered in the constructor;
 * other characters go through a slot table, filled by Resolve and GlyphFor when first met. These
 * lookups are const but still write to the caches.
 */
#include "panel/page_font.h"

#include "text/gbk_text.h"

namespace {

constexpr std::size_t kPairSlots = 0x10000;

TCellGlyph ToCells(const TGlyphBitmap& bitmap, int cells) {
  TCellGlyph g;
  g.cells = cells;
  const int width = 8 * cells;
  // Both page fonts are cell fonts; ink outside a character's own cells is
  // dropped so that one character can never draw over the next.
  for (int py = 0; py < bitmap.height; ++py) {
    // bitmap.top counts rows up from the baseline, so a glyph with top 12 starts in row 14 - 12 =
    // 2.
    const int row = TCellGlyph::kBaseline - bitmap.top + py;
    if (row < 0 || row >= TCellGlyph::kRows) continue;
    for (int px = 0; px < bitmap.width; ++px) {
      const int col = bitmap.left + px;
      if (col < 0 || col >= width || !bitmap.pixels[py * bitmap.width + px]) continue;
      g.rowsMsbLeft[row] |= static_cast<std::uint16_t>(0x8000u >> col);
    }
  }
  return g;
}

bool IsControl(unsigned char b) { return b < 0x20 || b == 0x7F; }

}  // namespace

TPageFont::TPageFont(std::unique_ptr<TGlyphSource> source)
    : source_(std::move(source)), slots_(kPairSlots + 0x100) {
  // Control characters are skipped and keep the blank one-cell glyph.
  for (int b = 0; b < 0x80; ++b) {
    if (!IsControl(static_cast<unsigned char>(b))) ascii_[b] = ToCells(source_->Render(b), 1);
  }
}

TPageFont::~TPageFont() = default;

std::uint16_t TPageFont::GlyphFor(char32_t codePoint, int cells) const {
  // The low two bits hold the cell count, keeping one code point at two widths apart: 'A' in one
  // cell gives 0x41 * 4 + 1 = 0x105.
  const std::uint32_t key = (static_cast<std::uint32_t>(codePoint) << 2) | cells;
  auto [it, inserted] = byCodePoint_.try_emplace(key, 0);
  if (inserted) {
    glyphs_.push_back(codePoint < 0x80 && cells == 1 ? ascii_[codePoint]
                                                     : ToCells(source_->Render(codePoint), cells));
    // The size after the push is the index plus one, which leaves 0 free to mean an unresolved
    // slot.
    it->second = static_cast<std::uint16_t>(glyphs_.size());
  }
  return it->second;
}

TPageFont::Slot TPageFont::Resolve(const unsigned char* bytes, std::size_t size) const {
  TGbkChar ch = DecodeGbkChar(bytes, size);
  if (ch.length == 0) return {GlyphFor(U'?', 1), 1};
  return {GlyphFor(ch.codePoint, ch.length), static_cast<std::uint8_t>(ch.length)};
}

std::pair<const TCellGlyph*, int> TPageFont::GlyphAt(const unsigned char* bytes, std::size_t size) const {
  const unsigned char b = bytes[0];
  if (b < 0x80) return {&ascii_[b], 1};
  // The pair D6 B5 uses slot 0xD6B5; a lone D6 at the end uses 0x100D6.
  const std::size_t key = size >= 2 ? (std::size_t{b} << 8) | bytes[1] : kPairSlots + b;
  Slot& slot = slots_[key];
  // Resolve sees no more bytes than the key covers, so a cached slot holds for later text with the
  // same key.
  if (slot.glyph == 0) slot = Resolve(bytes, size >= 2 ? 2 : 1);
  return {&glyphs_[slot.glyph - 1], slot.length};
}
