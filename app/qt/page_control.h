#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QStackedWidget;
class TTabStrip;

// A page control as a multi-line tab control is one: a strip of tabs over a
// page area showing one page at a time. The tabs take as many rows as they
// need at the control's width (as few as possible, the same number of tabs
// in each but the last rows), every row stretched to the whole width, so
// every tab is always visible; the row of the selected tab lies next to the
// page. Ctrl+Tab and Ctrl+Shift+Tab anywhere in the control, a click on a
// tab, and Left and Right on the focused strip change the page. The strip
// takes the focus by the Tab key only, as Qt's tab bar does.
class TPageControl : public QWidget {
  Q_OBJECT

 public:
  explicit TPageControl(QWidget* parent);

  // Appends `page` (which the control then owns) with its tab's caption;
  // the first page added is the current one. Returns the page's index.
  int addTab(QWidget* page, const QString& caption);

  int count() const { return static_cast<int>(pages_.size()); }
  QWidget* widget(int index) const { return pages_.at(index).page; }
  QString tabText(int index) const { return pages_.at(index).caption; }
  int currentIndex() const { return current_; }
  // Shows page `index` (an index outside the pages is ignored) and puts its
  // tab's row next to the page area.
  void setCurrentIndex(int index);

  // Tab `index`'s rectangle, in the control's coordinates.
  QRect tabRect(int index) const;
  // The tab strip, the part of the control that takes the focus.
  QWidget* tabBar() const;

 signals:
  void currentChanged(int index);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class TTabStrip;
  struct TPage {
    QWidget* page;
    QString caption;
    QRect tab;  // in the strip's coordinates
  };

  void Relayout();
  // The rectangle the pages' frame takes, in the control's coordinates.
  QRect PaneRect() const;

  TTabStrip* strip_;
  QStackedWidget* stack_;
  std::vector<TPage> pages_;
  int current_ = -1;
};
