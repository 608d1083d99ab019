/*
 * Works out the place of a combo box's arrow button and edit field itself and leaves every other
 * sub-control to the base style.
 */
#include "app/qt/narrow_combo_style.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOptionComplex>

namespace {

// The button's width and the box's frame, in pixels at 96 dpi.
constexpr int kButtonWidth = 13;
constexpr int kFrame = 2;

}  // namespace

// A new instance made by name, because QProxyStyle takes ownership of its base style.
TNarrowComboStyle::TNarrowComboStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

QRect TNarrowComboStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                        SubControl part, const QWidget* widget) const {
  if (control != CC_ComboBox || (part != SC_ComboBoxArrow && part != SC_ComboBoxEditField))
    return QProxyStyle::subControlRect(control, option, part, widget);
  const QRect inside = option->rect.adjusted(kFrame, kFrame, -kFrame, -kFrame);
  // QRect::right() is left + width - 1, hence the + 1: a box 65 wide has its inside at 2..62, the
  // button at 50..62 and the edit at 2..49.
  const QRect button(inside.right() - kButtonWidth + 1, inside.top(), kButtonWidth, inside.height());
  const QRect edit(inside.left(), inside.top(), button.left() - inside.left(), inside.height());
  return visualRect(option->direction, option->rect, part == SC_ComboBoxArrow ? button : edit);
}
