#include "app/qt/page_preview.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include "panel/page_canvas.h"

namespace {

// A picture to a screen reader; its name and description are the widget's.
QAccessibleInterface* PreviewAccessible(const QString& className, QObject* object) {
  if (className != QLatin1String("TPagePreview")) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
}

}  // namespace

TPagePreview::TPagePreview(QWidget* parent)
    : QWidget(parent), picture_(TPageCanvas::kWidth, TPageCanvas::kHeight, QImage::Format_RGB888) {
  static const bool installed = (QAccessible::installFactory(PreviewAccessible), true);
  (void)installed;
  picture_.fill(Qt::black);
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
