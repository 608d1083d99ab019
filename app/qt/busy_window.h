#pragma once

#include <QObject>

// While it lives: the busy cursor shows and the program takes no input, no
// mouse, keys or close requests; what the operator does meanwhile is dropped,
// not queued for later. For work that runs on the window's thread.
class TBusyWindow : public QObject {
  Q_OBJECT

 public:
  TBusyWindow();
  ~TBusyWindow() override;
  TBusyWindow(const TBusyWindow&) = delete;
  TBusyWindow& operator=(const TBusyWindow&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
