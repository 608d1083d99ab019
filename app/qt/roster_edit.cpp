#include "app/qt/roster_edit.h"

#include <QPainter>

TRosterEdit::TRosterEdit(QWidget* parent) : QLineEdit(parent) {}

void TRosterEdit::SetPanelCut(int cutAt, const QString& note) {
  setToolTip(cutAt >= 0 ? note : QString());
  if (cutAt == cutAt_) return;
  cutAt_ = cutAt;
  update();
}

void TRosterEdit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  if (cutAt_ < 0) return;
  // The caret's place is the one text position the edit tells; the cut lies
  // the width of the text between the two away from it.
  const QString shown = text();
  const QFontMetrics metrics = fontMetrics();
  const int caret = cursorRect().center().x();
  const int x = caret + metrics.horizontalAdvance(shown.left(cutAt_)) -
                metrics.horizontalAdvance(shown.left(cursorPosition()));
  const QRect inside = rect().adjusted(2, 2, -2, -2);
  if (x >= inside.right()) return;
  QPainter painter(this);
  painter.setClipRect(inside);
  QColor veil = palette().color(QPalette::Base);
  veil.setAlpha(150);
  painter.fillRect(QRect(QPoint(x, inside.top()), inside.bottomRight()), veil);
  painter.fillRect(QRect(x, inside.top(), 1, inside.height()), palette().color(QPalette::Highlight));
}
