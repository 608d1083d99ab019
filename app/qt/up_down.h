#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// A spin control beside a buddy edit into which it writes its position: two
// arrow buttons, and the Up and Down keys in the buddy, step the position
// within [Minimum(), Maximum()], stopping at the ends. What the operator
// types into the buddy becomes the position when it is a number in range.
class TUpDown : public QWidget {
  Q_OBJECT

 public:
  explicit TUpDown(QWidget* parent);

  // Attaches the buddy and writes the position into it.
  void SetAssociate(QLineEdit* buddy);
  void SetRange(int minimum, int maximum);
  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }

  // The buddy's text when it is a number in range, which then becomes the
  // position; otherwise the position held (see SpinPosition).
  int Position() const;
  // Clamped to the range; written into the buddy.
  void SetPosition(int position);
  // One step up (+1) or down (-1) from Position(), no wrap-around.
  void Step(int delta);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QToolButton* up_;
  QToolButton* down_;
  QLineEdit* buddy_ = nullptr;
  int minimum_ = 0;
  int maximum_ = 100;
  // Follows the buddy's text when asked for the position.
  mutable int position_ = 0;
};
