#pragma once

#include <QGroupBox>

// A group box as the layout means it: the caption sits on the frame's top
// line, near its left end, and the children's positions are measured from
// the box's top-left corner, so a child placed below the caption's baseline
// covers no part of the frame or the caption. (Qt's own draws the caption
// above the frame, where children at such positions straddle the line.)
class TGroupBox : public QGroupBox {
  Q_OBJECT

 public:
  TGroupBox(const QString& caption, QWidget* parent);

  // The frame's top line runs through the caption's middle, at this height.
  int FrameTop() const;
  // Where the caption is drawn, one line of the box's font high from the
  // top; its baseline lies fontMetrics().ascent() below its top.
  QRect CaptionRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
