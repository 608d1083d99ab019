/*
 * Keeps a number within a range and in step with a line edit. A click on an arrow button, or an
 * arrow key caught by the event filter, goes to Step, which asks Position first, so that a typed
 * number counts, and writes the result through SetPosition.
 */
#include "app/qt/up_down.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

#include "app/presenter/spin_position.h"

namespace {

QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setAutoRepeat(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

TUpDown::TUpDown(QWidget* parent)
    : QWidget(parent), up_(MakeArrow(this, Qt::UpArrow)), down_(MakeArrow(this, Qt::DownArrow)) {
  setFocusPolicy(Qt::NoFocus);
  connect(up_, &QToolButton::clicked, this, [this] { Step(+1); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

void TUpDown::SetAssociate(QLineEdit* buddy) {
  // Otherwise the former buddy's arrow keys would go on stepping this control.
  if (buddy_) buddy_->removeEventFilter(this);
  buddy_ = buddy;
  if (buddy_) {
    buddy_->installEventFilter(this);
  }
  SetPosition(position_);
}

void TUpDown::SetRange(int minimum, int maximum) {
  minimum_ = minimum;
  // std::clamp needs a minimum not above the maximum: SetRange(5, 3) becomes 5 to 5.
  maximum_ = std::max(minimum, maximum);
  // Writes the held position, replacing text typed since the last call of Position().
  SetPosition(position_);
}

int TUpDown::Position() const {
  if (buddy_) position_ = SpinPosition(buddy_->text().toStdU16String(), position_, minimum_, maximum_);
  return position_;
}

void TUpDown::SetPosition(int position) {
  position_ = std::clamp(position, minimum_, maximum_);
  if (buddy_) buddy_->setText(QString::number(position_));
}

void TUpDown::Step(int delta) { SetPosition(Position() + delta); }

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == buddy_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Step(key == Qt::Key_Up ? +1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TUpDown::resizeEvent(QResizeEvent* event) {
  const int half = height() / 2;
  up_->setGeometry(0, 0, width(), half);
  // Takes the odd pixel: a height of 21 is split into 10 and 11.
  down_->setGeometry(0, half, width(), height() - half);
  QWidget::resizeEvent(event);
}
