// The yardstick for the window's start-up: TForm1's controls made of Qt's
// stock widgets from the same layout table, with the same captions and
// texts, and no program behind them (no presenter, no page font, no
// settings file).
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <map>
#include <string>

#include "app/presenter/form1_layout.h"
#include "roster/duty_roster.h"
#include "roster/link_settings.h"
#include "text/gbk_text.h"

namespace {

QString FromUtf16(const std::u16string& text) { return QString::fromStdU16String(text); }
QString FromGbk(const std::string& text) { return FromUtf16(GbkToUtf16(text)); }

// Makes the widget for one table entry and hands it to its parent; placing it is left to main,
// except for the parts inside a spin control.
QWidget* Make(const TControlLayout& control, QWidget* parent) {
  const QString caption = FromUtf16(control.caption);
  const TControlRect& r = control.rect;
  switch (control.kind) {
    case TControlKind::Form:
      break;
    case TControlKind::GroupBox:
      return new QGroupBox(caption, parent);
    case TControlKind::Image: {
      auto* image = new QLabel(parent);
      QPixmap black(r.width, r.height);
      black.fill(Qt::black);
      image->setPixmap(black);
      return image;
    }
    case TControlKind::PageControl:
      return new QTabWidget(parent);
    case TControlKind::TabSheet: {
      // Made without a parent because addTab takes the sheet over. The cast needs the table to
      // name a page control as each sheet's parent.
      auto* sheet = new QWidget;
      static_cast<QTabWidget*>(parent)->addTab(sheet, caption);
      return sheet;
    }
    case TControlKind::Edit:
      return new QLineEdit(control.line > 0 ? FromGbk(kDefaultRosterLines[control.line - 1])
                                            : QString::number(TLinkSettings().PortNumber()),
                           parent);
    case TControlKind::Label:
      return new QLabel(caption, parent);
    case TControlKind::SpinControl: {
      auto* spin = new QWidget(parent);
      auto* up = new QToolButton(spin);
      up->setArrowType(Qt::UpArrow);
      up->setGeometry(0, 0, r.width, r.height / 2);
      auto* down = new QToolButton(spin);
      down->setArrowType(Qt::DownArrow);
      // The lower button takes the odd pixel: a height of 25 gives 12 above and 13 below.
      down->setGeometry(0, r.height / 2, r.width, r.height - r.height / 2);
      return spin;
    }
    case TControlKind::ComboBox: {
      auto* box = new QComboBox(parent);
      box->setEditable(true);
      for (const std::string& speed : TLinkSettings::kSpeedList) box->addItem(FromGbk(speed));
      return box;
    }
    case TControlKind::Button:
      return new QPushButton(caption, parent);
  }
  return new QWidget(parent);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  const TControlLayout& form = Form1Layout().front();
  window.setWindowTitle(FromUtf16(form.caption));
  QFont font;
  font.setFamilies(
      {FromUtf16(kWindowFontFace), FromUtf16(kWindowFontChineseFace), FromUtf16(kWindowFontFallbackFace)});
  font.setPixelSize(kWindowFontPixels);
  window.setFont(font);
  // The table's form size includes the borders and title bar, while setGeometry sets the area
  // inside the frame, so both are taken off.
  window.setGeometry(form.rect.left, form.rect.top, form.rect.width - 2 * kDesignSizingBorder,
                     form.rect.height - 2 * kDesignSizingBorder - kDesignTitleBar);

  // Finds parents by name, starting with the form. An entry must come after its parent in the
  // table, or at() throws std::out_of_range.
  std::map<std::string, QWidget*> made = {{form.name, &window}};
  for (const TControlLayout& control : Form1Layout()) {
    if (control.kind == TControlKind::Form) continue;
    QWidget* widget = Make(control, made.at(control.parent));
    // A sheet's place and size are managed by its tab widget.
    if (control.kind != TControlKind::TabSheet)
      widget->setGeometry(control.rect.left, control.rect.top, control.rect.width, control.rect.height);
    // Must follow setGeometry: the label keeps its position but takes the size its caption needs
    // in the window's font.
    if (control.kind == TControlKind::Label) widget->adjustSize();
    made[control.name] = widget;
  }

  // Shown only once all controls exist, so the first mapping of the window comes after the whole
  // cost of building them.
  window.show();
  return application.exec();
}
