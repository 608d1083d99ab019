/*
 * Keeps its own copy of the last canvas, all black at first, and paints it unscaled.
 */
#include "app/qt/page_preview.h"

#include <QPainter>

#include "panel/page_canvas.h"

TPagePreview::TPagePreview(QWidget* parent)
    : QWidget(parent), picture_(TPageCanvas::kWidth, TPageCanvas::kHeight, QImage::Format_RGB888) {
  picture_.fill(Qt::black);
  // paintEvent fills the whole widget, so Qt need not erase it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPagePreview::ShowCanvas(const TPageCanvas& canvas) {
  // The inner QImage only wraps the canvas's buffer; copy() gives picture_ pixels that outlast it.
  picture_ = QImage(canvas.Bits(), TPageCanvas::kWidth, TPageCanvas::kHeight, TPageCanvas::kBytesPerLine,
                    QImage::Format_RGB888)
                 .copy();
  update();
}

void TPagePreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  // Drawn at the screen's pixel ratio, the picture maps pixel to pixel.
  QImage picture = picture_;
  picture.setDevicePixelRatio(devicePixelRatioF());
  painter.drawImage(QPointF(0, 0), picture);
}
