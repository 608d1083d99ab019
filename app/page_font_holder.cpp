/*
 * Moves the glyph source into the page font, which lives as long as the holder.
 */
#include "app/page_font_holder.h"

TPageFontHolder::TPageFontHolder(std::unique_ptr<TGlyphSource> glyphs, QObject* parent)
    : QObject(parent), font_(std::move(glyphs)) {}
