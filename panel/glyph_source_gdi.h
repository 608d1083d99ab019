#pragma once

#include <memory>
#include <string>

#include "panel/glyph_source.h"

// The glyphs of the font file at `path` (UTF-8), loaded for this
// process only. Throws EPageFontError when the file is no font or GDI would
// draw another face or character set in its place.
std::unique_ptr<TGlyphSource> OpenGlyphSourceFile(const std::string& path);
