#include "app/qt/group_box.h"

#include <QPainter>

namespace {

// From the box's left edge to the caption, and around the caption the gap
// in the frame line.
constexpr int kCaptionLeft = 8;
constexpr int kCaptionGap = 2;

}  // namespace

TGroupBox::TGroupBox(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

int TGroupBox::FrameTop() const { return fontMetrics().height() / 2; }

QRect TGroupBox::CaptionRect() const {
  const QFontMetrics metrics = fontMetrics();
  return QRect(kCaptionLeft + kCaptionGap, 0, metrics.horizontalAdvance(title()), metrics.height());
}

void TGroupBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // An etched line, as the classic group box's: shadow, then light inside it.
  const QRect frame = rect().adjusted(0, FrameTop(), -2, -2);
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(frame);
  painter.setPen(palette().color(QPalette::Light));
  painter.drawRect(frame.translated(1, 1));
  const QRect caption = CaptionRect();
  painter.fillRect(caption.adjusted(-kCaptionGap, 0, kCaptionGap, 0), palette().color(backgroundRole()));
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title());
}
