/*
 * Lays out, paints and switches tabbed pages, and describes the tabs to screen readers. Relayout
 * works out each tab's rectangle from the captions, the font and the width, stores it in pages_,
 * and places the strip and the page stack. The strip reads those rectangles and current_ to paint
 * and to find the tab under a click, and passes clicks and arrow keys to setCurrentIndex, which
 * switches the stack, lays out again and then signals. The accessibility classes read the same
 * state through the control.
 */
#include "app/qt/page_control.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

#include <QPointer>

#include <algorithm>
#include <map>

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
  Q_OBJECT  // its class name picks its accessible interface

      public : explicit TTabStrip(TPageControl* control)
      : QWidget(control), control_(control) {
    setFocusPolicy(Qt::TabFocus);
  }

  // The selected tab is tested first because its enlarged rectangle covers the edges of its
  // neighbours, and a click there belongs to the tab seen on top. Gives -1 where there is no tab.
  int TabAt(QPoint point) const {
    const int current = control_->current_;
    if (current >= 0 && SelectedRect(current).contains(point)) return current;
    for (int i = 0; i < control_->count(); ++i)
      if (control_->pages_[i].tab.contains(point)) return i;
    return -1;
  }

  // Grows the tab to the left, right and top but not downwards, clipped to the strip: a tab at (2,
  // 2) of 50 by 19 pixels becomes 54 by 21 at (0, 0).
  QRect SelectedRect(int index) const {
    return control_->pages_[index].tab.adjusted(-kSelectedRaise, -kSelectedRaise, kSelectedRaise, 0) & rect();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    const int current = control_->current_;
    // The selected tab is painted last, so that it lies over the neighbours it overlaps.
    for (int i = 0; i < control_->count(); ++i)
      if (i != current) PaintTab(painter, i);
    if (current >= 0) PaintTab(painter, current);
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const int index = TabAt(event->position().toPoint());
    if (index >= 0) control_->setCurrentIndex(index);
  }

  void keyPressEvent(QKeyEvent* event) override {
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? +1 : 0;
    // The base class ignores the key, which then travels up to the page control, where Ctrl+Tab is
    // handled.
    if (step == 0 || event->modifiers() != Qt::NoModifier) return QWidget::keyPressEvent(event);
    // Arrows stop at the ends: Right on the last tab gives the current index again, which
    // setCurrentIndex ignores.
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
    // initFrom sets the focus flag from the whole strip, so it is cleared here and set again for
    // the selected tab alone.
    option.state &= ~QStyle::State_HasFocus;
    if (selected) {
      option.state |= QStyle::State_Selected;
      if (hasFocus()) option.state |= QStyle::State_HasFocus;
    }
    painter.drawControl(QStyle::CE_TabBarTab, option);
  }

  TPageControl* control_;
};

namespace {

// One tab of the strip to a screen reader: its caption, selected when its
// page shows.
class TTabAccessible : public QAccessibleInterface {
 public:
  TTabAccessible(TTabStrip* strip, TPageControl* control, int index)
      : strip_(strip), control_(control), index_(index) {}

  // The pointer to the strip turns null when the strip is destroyed, and the test then ends before
  // the control is touched.
  bool isValid() const override { return strip_ && index_ < control_->count(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return strip_->window()->windowHandle(); }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(strip_); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? control_->tabText(index_) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    const QRect tab = control_->tabRect(index_);
    return QRect(control_->mapToGlobal(tab.topLeft()), tab.size());
  }
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.selectable = true;
    state.selected = index_ == control_->currentIndex();
    state.focused = state.selected && strip_->hasFocus();
    return state;
  }

 private:
  QPointer<TTabStrip> strip_;
  TPageControl* control_;
  int index_;
};

// The strip as a list of page tabs, named as its page control is.
class TTabStripAccessible : public QAccessibleWidget {
 public:
  TTabStripAccessible(TTabStrip* strip, TPageControl* control)
      : QAccessibleWidget(strip, QAccessible::PageTabList), strip_(strip), control_(control) {}
  ~TTabStripAccessible() override {
    // The tab interfaces have no QObject whose end would remove them from Qt's registry, so the
    // strip's interface, which registered them, must delete them.
    for (const auto& [index, id] : tabs_) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return control_->count(); }
  // Creates a tab's interface on first request and keeps its id by index, so later calls return
  // the same pointer. Pages are only ever appended, so an index keeps meaning the same tab.
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= control_->count()) return nullptr;
    auto it = tabs_.find(index);
    if (it == tabs_.end())
      it = tabs_
               .emplace(index,
                        QAccessible::registerAccessibleInterface(new TTabAccessible(strip_, control_, index)))
               .first;
    return QAccessible::accessibleInterface(it->second);
  }
  // Searches only the interfaces child() has already made; no other pointer can be one of this
  // strip's tabs.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (const auto& [index, id] : tabs_)
      if (QAccessible::accessibleInterface(id) == child) return index;
    return -1;
  }
  // The point comes in screen coordinates and tabRect answers in the control's, hence the mapping.
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint point = control_->mapFromGlobal(QPoint(x, y));
    for (int i = 0; i < control_->count(); ++i)
      if (control_->tabRect(i).contains(point)) return child(i);
    return nullptr;
  }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? control_->accessibleName() : QAccessibleWidget::text(t);
  }

 private:
  TTabStrip* strip_;
  TPageControl* control_;
  mutable std::map<int, QAccessible::Id> tabs_;
};

QAccessibleInterface* TabStripAccessible(const QString& className, QObject* object) {
  if (className != QLatin1String("TTabStrip")) return nullptr;
  auto* strip = static_cast<TTabStrip*>(object);
  // The cast holds because the strip is constructed with its page control as parent.
  return new TTabStripAccessible(strip, static_cast<TPageControl*>(strip->parentWidget()));
}

}  // namespace

TPageControl::TPageControl(QWidget* parent)
    : QWidget(parent), strip_(new TTabStrip(this)), stack_(new QStackedWidget(this)) {
  static const bool installed = (QAccessible::installFactory(TabStripAccessible), true);
  (void)installed;
  setFocusProxy(strip_);
  setFocusPolicy(Qt::TabFocus);
}

int TPageControl::addTab(QWidget* page, const QString& caption) {
  pages_.push_back({page, caption, {}});
  stack_->addWidget(page);
  // The first page becomes current without currentChanged. The stack likewise shows its first
  // widget by itself, so both indexes agree.
  if (current_ < 0) current_ = 0;
  Relayout();
  return count() - 1;
}

// The layout is renewed before the signal, so a listener already sees the new tab rectangles.
// Choosing the current page again does nothing and signals nothing.
void TPageControl::setCurrentIndex(int index) {
  if (index < 0 || index >= count() || index == current_) return;
  current_ = index;
  stack_->setCurrentIndex(index);
  Relayout();
  if (strip_->hasFocus()) {
    // The focus moves with the selection, to the new page's tab.
    QAccessibleEvent event(strip_, QAccessible::Focus);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
  }
  emit currentChanged(index);
}

QRect TPageControl::tabRect(int index) const { return pages_.at(index).tab.translated(strip_->pos()); }

QWidget* TPageControl::tabBar() const { return strip_; }

bool TPageControl::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
      // Caption widths and the frame's overlap depend on the font and the style, so the stored
      // rectangles are out of date.
      Relayout();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

void TPageControl::keyPressEvent(QKeyEvent* event) {
  // Ctrl+Shift+Tab arrives as Backtab.
  const bool control = event->modifiers() & Qt::ControlModifier;
  const int step = !control ? 0 : event->key() == Qt::Key_Tab ? +1 : event->key() == Qt::Key_Backtab ? -1 : 0;
  if (step == 0 || count() == 0) return QWidget::keyPressEvent(event);
  // Wraps round at both ends. Adding count() keeps the dividend from going negative: with three
  // pages, stepping back from page 0 gives (0 - 1 + 3) % 3 = 2.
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

// The frame begins the style's overlap above the strip's lower edge, so that the tabs join it. The
// result depends on the strip's present height.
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
    // Rounds up, so that the rows hold all tabs. With five tabs of 60 pixels and 130 available,
    // two rows would need three tabs each (180, too wide); three rows take two each (120) and hold
    // 2, 2 and 1.
    perRow = (n + rows - 1) / rows;
    bool fits = true;
    for (int first = 0; first < n && fits; first += perRow) {
      int sum = 0;
      for (int i = first; i < std::min(n, first + perRow); ++i) sum += natural[i];
      fits = sum <= available;
    }
    if (fits) break;
  }
  // Reached with rows equal to n when no smaller number fitted, and also with no tab or one, when
  // the loop does not run. At least one row is kept, so that the divisions and the remainder below
  // never have a zero divisor.
  if (rows >= n) perRow = 1, rows = std::max(n, 1);

  const int selectedRow = current_ >= 0 ? current_ / perRow : 0;
  // Rows keep their cyclic order while the selected one moves to the bottom: with three rows and
  // row 0 selected, rows 0, 1 and 2 take places 2, 0 and 1 from the top.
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
      // Each share is the difference of two rounded-down running totals, so the shares add up to
      // exactly `extra`: 10 pixels over three tabs give 3, 3 and 4.
      const int width = natural[i] + extra * (k + 1) / inRow - extra * k / inRow;
      pages_[i].tab = QRect(x, kSelectedRaise + place * tabHeight, width, tabHeight);
      x += width;
    }
  }
  // Must come before PaneRect() is used below, which reads the strip's new height.
  strip_->setGeometry(0, 0, width(), kSelectedRaise + rows * tabHeight);
  strip_->raise();
  stack_->setGeometry(PaneRect().adjusted(kPageMargin, kPageMargin, -kPageMargin, -kPageMargin));
  // Setting an unchanged geometry repaints nothing, yet the selection or the rows may have
  // changed, so both widgets are asked to repaint.
  strip_->update();
  update();
}

#include "page_control.moc"
