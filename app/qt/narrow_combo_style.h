#pragma once

#include <QProxyStyle>

// The application's style with a narrower drop-down button for a combo box,
// so that a small box (ComboBox1, 65 pixels) shows "115200" whole in its edit
// part. Drawing and everything else stay the application style's.
class TNarrowComboStyle : public QProxyStyle {
  Q_OBJECT

 public:
  TNarrowComboStyle();

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                       const QWidget* widget) const override;
};
