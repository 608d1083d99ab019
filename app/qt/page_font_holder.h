#pragma once

#include <QObject>

class TPageFont;

// The holder of the page font ("宋体", 16 pixels, yellow on the canvas): a
// component of the window that is never shown, only asked for its font,
// which the presenter owns.
class TPageFontHolder : public QObject {
  Q_OBJECT

 public:
  // `font` must outlive the holder.
  TPageFontHolder(const TPageFont& font, QObject* parent);

  const TPageFont& Font() const { return font_; }

 private:
  const TPageFont& font_;
};
