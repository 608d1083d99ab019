#pragma once

#include <QImage>
#include <QWidget>

class TPageCanvas;

// The preview image: the last page canvas it was given, one canvas pixel on
// one screen pixel, never smoothed, in the top-left corner; black around it
// when the widget is larger (a window scaled for the text size).
class TPagePreview : public QWidget {
  Q_OBJECT

 public:
  explicit TPagePreview(QWidget* parent);

  // Takes a copy of the canvas's pixels and repaints.
  void ShowCanvas(const TPageCanvas& canvas);
  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};
