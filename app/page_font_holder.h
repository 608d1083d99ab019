#pragma once

#include <QObject>

#include <memory>

#include "panel/page_font.h"

// The holder of the page font ("宋体", 16 pixels, yellow on the canvas): a
// component of the window that is never shown, only asked for its font.
class TPageFontHolder : public QObject {
  Q_OBJECT

 public:
  TPageFontHolder(std::unique_ptr<TGlyphSource> glyphs, QObject* parent);

  const TPageFont& Font() const { return font_; }

 private:
  TPageFont font_;
};
