/*
 * Lays out, paints and switches a multi-row set of tabs over a stack of pages. Relayout is the
 * centre: from the captions, the font, the width and the selection it works out each tab's
 * rectangle, stores it in pages_ and places the strip and the stack. The strip reads those
 * rectangles to paint and to find the tab under the mouse, and turns clicks and arrow keys into
 * setCurrentIndex. A change to one of Relayout's inputs has to be followed by a call to it, or
 * painting and clicks use stale rectangles.
 */
#include "app/qt/page_control.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

#include <algorithm>

namespace {

// Room around a caption inside its tab.
constexpr int kTabPaddingX = 6;
constexpr int kTabPaddingY = 3;
// The selected tab stands out by this much above and beside its row.
constexpr int kSelectedRaise = 2;
// Between the pages' frame and a page.
constexpr int kPageMargin = 2;

}  // namespace

// The tabs, painted by the style as Qt's tab bar paints its own.
class TTabStrip : public QWidget {
 public:
  explicit TTabStrip(TPageControl* control) : QWidget(control), control_(control) {
    setFocusPolicy(Qt::TabFocus);
  }

  // The selected tab is tried first, with its raised rectangle, since it is painted over its
  // neighbours. A point on no tab gives -1.
  int TabAt(QPoint point) const {
    const int current = control_->current_;
    if (current >= 0 && SelectedRect(current).contains(point)) return current;
    for (int i = 0; i < control_->count(); ++i)
      if (control_->pages_[i].tab.contains(point)) return i;
    return -1;
  }

  // Grown to the left, to the right and upwards, but not towards the page. The cut to the strip
  // matters for a caption wider than the control.
  QRect SelectedRect(int index) const {
    return control_->pages_[index].tab.adjusted(-kSelectedRaise, -kSelectedRaise, kSelectedRaise, 0) & rect();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    const int current = control_->current_;
    for (int i = 0; i < control_->count(); ++i)
      if (i != current) PaintTab(painter, i);
    // Painted last, so that its raised edges cover the tabs beside it.
    if (current >= 0) PaintTab(painter, current);
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const int index = TabAt(event->position().toPoint());
    if (index >= 0) control_->setCurrentIndex(index);
  }

  void keyPressEvent(QKeyEvent* event) override {
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? +1 : 0;
    if (step == 0 || event->modifiers() != Qt::NoModifier) return QWidget::keyPressEvent(event);
    // Stops at the first and last tab, unlike Ctrl+Tab, which wraps around.
    control_->setCurrentIndex(std::clamp(control_->current_ + step, 0, control_->count() - 1));
  }

  void focusInEvent(QFocusEvent* event) override {
    update();
    QWidget::focusInEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    update();
    QWidget::focusOutEvent(event);
  }

 private:
  void PaintTab(QStylePainter& painter, int index) {
    const bool selected = index == control_->current_;
    QStyleOptionTab option;
    option.initFrom(this);
    option.shape = QTabBar::RoundedNorth;
    option.text = control_->pages_[index].caption;
    option.rect = selected ? SelectedRect(index) : control_->pages_[index].tab;
    option.position = QStyleOptionTab::Middle;
    // initFrom marks every tab as focused while the strip has the focus; only the selected one is
    // to show it.
    option.state &= ~QStyle::State_HasFocus;
    if (selected) {
      option.state |= QStyle::State_Selected;
      if (hasFocus()) option.state |= QStyle::State_HasFocus;
    }
    painter.drawControl(QStyle::CE_TabBarTab, option);
  }

  TPageControl* control_;
};

TPageControl::TPageControl(QWidget* parent)
    : QWidget(parent), strip_(new TTabStrip(this)), stack_(new QStackedWidget(this)) {
  setFocusProxy(strip_);
  setFocusPolicy(Qt::TabFocus);
}

int TPageControl::addTab(QWidget* page, const QString& caption) {
  pages_.push_back({page, caption, {}});
  stack_->addWidget(page);
  // The stacked widget makes its first page current by itself, so only the index is set here, and
  // currentChanged is not emitted.
  if (current_ < 0) current_ = 0;
  Relayout();
  return count() - 1;
}

// The signal comes last, so a slot already finds the new page shown and the tabs in their new
// rows.
void TPageControl::setCurrentIndex(int index) {
  if (index < 0 || index >= count() || index == current_) return;
  current_ = index;
  stack_->setCurrentIndex(index);
  Relayout();
  emit currentChanged(index);
}

QRect TPageControl::tabRect(int index) const { return pages_.at(index).tab.translated(strip_->pos()); }

QWidget* TPageControl::tabBar() const { return strip_; }

// A new font or style changes the captions' widths or the frame's overlap without any resize.
bool TPageControl::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
      Relayout();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

// QWidget uses a plain Tab to move the focus; with Ctrl held the key comes here, also from a child
// that leaves it unhandled.
void TPageControl::keyPressEvent(QKeyEvent* event) {
  // Ctrl+Shift+Tab arrives as Backtab.
  const bool control = event->modifiers() & Qt::ControlModifier;
  const int step = !control ? 0 : event->key() == Qt::Key_Tab ? +1 : event->key() == Qt::Key_Backtab ? -1 : 0;
  if (step == 0 || count() == 0) return QWidget::keyPressEvent(event);
  // Adding count() keeps the remainder from going negative: from page 0 of 7, one step back is (0
  // - 1 + 7) % 7 = 6.
  setCurrentIndex((current_ + step + count()) % count());
}

void TPageControl::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  frame.rect = PaneRect();
  frame.shape = QTabBar::RoundedNorth;
  frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}

void TPageControl::resizeEvent(QResizeEvent* event) {
  Relayout();
  QWidget::resizeEvent(event);
}

// Begins at the strip's lower edge, less the overlap the style wants between tabs and frame.
QRect TPageControl::PaneRect() const {
  const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
  return rect().adjusted(0, std::max(0, strip_->height() - overlap), 0, 0);
}

void TPageControl::Relayout() {
  const int n = count();
  const QFontMetrics metrics = fontMetrics();
  const int tabHeight = metrics.height() + 2 * kTabPaddingY;
  std::vector<int> natural(n);
  for (int i = 0; i < n; ++i) natural[i] = metrics.horizontalAdvance(pages_[i].caption) + 2 * kTabPaddingX;

  // As few rows as fit, the same number of tabs in each (the last takes the
  // rest); a tab wider than the control gets a row of its own regardless.
  const int available = std::max(1, width() - 2 * kSelectedRaise);
  int rows = 1, perRow = std::max(n, 1);
  for (; rows < n; ++rows) {
    // Rounded up: 7 tabs in 3 rows give (7 + 3 - 1) / 3 = 3 to a row, filled 3, 3 and 1.
    perRow = (n + rows - 1) / rows;
    bool fits = true;
    for (int first = 0; first < n && fits; first += perRow) {
      int sum = 0;
      for (int i = first; i < std::min(n, first + perRow); ++i) sum += natural[i];
      fits = sum <= available;
    }
    if (fits) break;
  }
  // No smaller number of rows fitted, or there is at most one tab: one tab to a row. Without tabs
  // rows is still 1, so the remainder below never divides by zero.
  if (rows >= n) perRow = 1, rows = std::max(n, 1);

  // With 3 rows and row 0 selected, rows 0, 1 and 2 get places 2, 0 and 1: the selected one at the
  // bottom, the others in cyclic order.
  const int selectedRow = current_ >= 0 ? current_ / perRow : 0;
  for (int row = 0; row < rows; ++row) {
    const int first = row * perRow;
    const int last = std::min(n, first + perRow);
    int sum = 0;
    for (int i = first; i < last; ++i) sum += natural[i];
    // One row keeps its tabs' own widths; rows of several are stretched.
    const int extra = rows > 1 ? std::max(0, available - sum) : 0;
    // The selected tab's row is the one next to the pages: the rows turn.
    const int place = (row - selectedRow - 1 + rows) % rows;
    int x = kSelectedRaise;
    for (int i = first; i < last; ++i) {
      const int k = i - first, inRow = last - first;
      // Each share is the difference of two rounded-down products, so the shares add up to exactly
      // `extra`: 10 pixels over 3 tabs are 3, 3 and 4.
      const int width = natural[i] + extra * (k + 1) / inRow - extra * k / inRow;
      pages_[i].tab = QRect(x, kSelectedRaise + place * tabHeight, width, tabHeight);
      x += width;
    }
  }
  // Must come before PaneRect, which reads the strip's new height.
  strip_->setGeometry(0, 0, width(), kSelectedRaise + rows * tabHeight);
  // The stack was created later and would otherwise lie on top where the two overlap.
  strip_->raise();
  stack_->setGeometry(PaneRect().adjusted(kPageMargin, kPageMargin, -kPageMargin, -kPageMargin));
  strip_->update();
  update();
}
