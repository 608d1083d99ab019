/*
 * Builds the window's widgets from the layout table and carries calls both ways between them and
 * the presenter. Clicks, edits, close requests and session signals go in through small handlers;
 * the presenter answers through the TForm1View members, which read or set one control each. The
 * constructor's order matters: controls first, then the presenter that works on them, then the
 * signal connections, and FormCreate last. Closing has two paths, chosen by quitting_: an ordinary
 * close may be refused by the presenter, while one during an application quit saves and goes
 * through.
 */
#include "app/qt/Unit1.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/presenter/caption_fit.h"
#include "app/presenter/window_placement.h"
#include "app/qt/busy_window.h"
#include "app/qt/combo_auto_complete.h"
#include "app/qt/error_box.h"
#include "app/qt/group_box.h"
#include "app/qt/named_combo_accessible.h"
#include "app/qt/narrow_combo_style.h"
#include "app/qt/one_line_validator.h"
#include "app/qt/page_font_holder.h"
#include "app/qt/page_preview.h"
#include "app/qt/roster_edit.h"
#include "app/qt/up_down.h"

TForm1* Form1 = nullptr;

namespace {

QString FromUtf16(const std::u16string& text) { return QString::fromStdU16String(text); }

// Keeps the label at its designed size: a face wider than SimSun ("COM"
// takes 21 pixels in WenQuanYi Micro Hei Mono against SimSun's 18) draws
// the caption narrower, from the label's top.
void FitCaption(QLabel* label) {
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QFont font = label->font();
  // The callback measures the caption at each stretch it is asked about. The label must already
  // have its designed width, so this runs after setGeometry.
  const int percent = CaptionStretch(label->width(), [&](int stretch) {
    font.setStretch(stretch);
    return QFontMetrics(font).horizontalAdvance(label->text());
  });
  font.setStretch(percent);
  label->setFont(font);
}

}  // namespace

TForm1::TForm1(TUploadServices services, std::unique_ptr<TGlyphSource> glyphs, QWidget* parent)
    : QWidget(parent) {
  const TControlLayout& form = Form1Layout().front();
  setObjectName(QString::fromStdString(form.name));
  setWindowTitle(FromUtf16(form.caption));
  // CustomizeWindowHint turns off the default title bar buttons, so the window has just those
  // listed here and no maximize button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  setPalette(palette);
  // SimSun where installed, otherwise the CJK face the set-up installs, in
  // its variant with fixed-width Latin letters as SimSun has.
  QFont font;
  font.setFamilies(
      {FromUtf16(kWindowFontFace), FromUtf16(kWindowFontChineseFace), FromUtf16(kWindowFontFallbackFace)});
  font.setPixelSize(kWindowFontPixels);
  setFont(font);
  // The client area; the window manager adds its own frame.
  resize(form.rect.width - 2 * kDesignSizingBorder,
         form.rect.height - 2 * kDesignSizingBorder - kDesignTitleBar);
  PlaceOnScreen();

  CreateControls();
  SetTabOrder();
  // The view base is private: the conversion is allowed inside this member but not inside
  // make_unique, hence the explicit cast.
  presenter_ = std::make_unique<TForm1Presenter>(static_cast<TForm1View&>(*this), std::move(services),
                                                 std::move(glyphs));
  FontDialog1 = new TPageFontHolder(presenter_->PageFont(), this);
  FontDialog1->setObjectName("FontDialog1");

  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(Edit1, &QLineEdit::editingFinished, this, [this] { presenter_->Edit1Exit(); });
  // Passing `this` as context ends the connection with the window, so a late session signal cannot
  // reach a deleted form.
  connect(qGuiApp, &QGuiApplication::commitDataRequest, this,
          [this](QSessionManager&) { ApplicationSessionEnd(); });
  // Lets eventFilter see the application's quit event before the application acts on it.
  QCoreApplication::instance()->installEventFilter(this);

  FormCreate();
}

// Makes the widget for one layout row; CreateControls gives it its name, place and member. A Form
// row, being the window itself, falls through to the exception.
QWidget* TForm1::MakeControl(const TControlLayout& control, QWidget* parent) {
  const QString caption = FromUtf16(control.caption);
  switch (control.kind) {
    case TControlKind::Form:
      break;
    case TControlKind::GroupBox:
      return new TGroupBox(caption, parent);
    case TControlKind::Image:
      return new TPagePreview(parent);
    case TControlKind::PageControl:
      return new TPageControl(parent);
    case TControlKind::TabSheet: {
      auto* sheet = new QWidget;
      // The cast is unchecked: a tab sheet's row must name a page control as its parent.
      static_cast<TPageControl*>(parent)->addTab(sheet, caption);
      return sheet;
    }
    case TControlKind::Edit: {
      // A line number above 0 marks a roster edit. CreateControls casts to TRosterEdit on the same
      // condition, so the two tests must stay alike.
      QLineEdit* edit = control.line > 0 ? new TRosterEdit(parent) : new QLineEdit(parent);
      if (control.line > 0) edit->setMaxLength(kRosterEditMaxLength);
      edit->setValidator(new TOneLineValidator(edit));
      return edit;
    }
    case TControlKind::Label:
      return new QLabel(caption, parent);
    case TControlKind::SpinControl:
      return new TUpDown(parent);
    case TControlKind::ComboBox: {
      InstallNamedComboAccessible();
      // Editable from the start, so that its edit follows it in the focus chain.
      auto* box = new QComboBox(parent);
      auto* narrow = new TNarrowComboStyle;
      // setStyle does not take ownership, so the box is made the style's parent and deletes it.
      narrow->setParent(box);
      box->setStyle(narrow);
      // Must come before setValidator, which has no effect on a combo box without an edit part.
      box->setEditable(true);
      box->setValidator(new TOneLineValidator(box));
      return box;
    }
    case TControlKind::Button:
      return new QPushButton(caption, parent);
  }
  throw std::logic_error("No Qt widget for " + control.name);
}

// Walks the table once, top to bottom. A parent's row must stand before those of its children,
// otherwise made.at throws std::out_of_range.
void TForm1::CreateControls() {
  std::map<std::string, QWidget*> made = {{Form1Layout().front().name, this}};
  for (const TControlLayout& control : Form1Layout()) {
    if (control.kind == TControlKind::Form) continue;
    QWidget* widget = MakeControl(control, made.at(control.parent));
    widget->setObjectName(QString::fromStdString(control.name));
    if (!control.accessibleName.empty()) widget->setAccessibleName(FromUtf16(control.accessibleName));
    // The speed box's edit part is its own stop for a screen reader.
    if (auto* box = qobject_cast<QComboBox*>(widget); box && box->lineEdit())
      box->lineEdit()->setAccessibleName(widget->accessibleName());
    // A tab sheet gets its geometry from the page control, so the table's rectangle is not applied
    // to it.
    if (control.kind != TControlKind::TabSheet) {
      const TControlRect& r = control.rect;
      widget->setGeometry(r.left, r.top, r.width, r.height);
    }
    made[control.name] = widget;
    // Days count from 1 and the array from 0: day 1 goes to slot 0, day 7 to slot 6.
    if (control.kind == TControlKind::TabSheet) TabSheets[control.day - 1] = widget;
    // Group boxes that belong to no day have day 0 and are picked up by name below.
    if (control.kind == TControlKind::GroupBox && control.day > 0)
      DayGroupBoxes[control.day - 1] = static_cast<TGroupBox*>(widget);
    if (control.line > 0)
      RosterEdits[RosterIndex(control.day, control.line)] = static_cast<TRosterEdit*>(widget);
  }
  // These lookups go by objectName, so they work only after the loop has named the widgets.
  GroupBox1 = findChild<TGroupBox*>("GroupBox1");
  GroupBox2 = findChild<TGroupBox*>("GroupBox2");
  Image1 = findChild<TPagePreview*>("Image1");
  PageControl1 = findChild<TPageControl*>("PageControl1");
  Label1 = findChild<QLabel*>("Label1");
  Label3 = findChild<QLabel*>("Label3");
  Edit1 = findChild<QLineEdit*>("Edit1");
  UpDown1 = findChild<TUpDown*>("UpDown1");
  ComboBox1 = findChild<QComboBox*>("ComboBox1");
  Button1 = findChild<QPushButton*>("Button1");
  Button2 = findChild<QPushButton*>("Button2");

  for (int index = 0; index < TDutyRoster::kLines; ++index)
    connect(RosterEdits[index], &QLineEdit::textChanged, this, [this, index] {
      if (presenter_) presenter_->RosterLineChanged(index);  // not while the controls are made
    });
  UpDown1->SetRange(TLinkSettings::kMinPort, TLinkSettings::kMaxPort);
  UpDown1->SetAssociate(Edit1);
  for (const std::u16string& speed : TForm1Presenter::SpeedEntries()) ComboBox1->addItem(FromUtf16(speed));
  // Not leaked: the helper makes itself a child of ComboBox1. Its callback uses presenter_, still
  // null here, but runs only when a key is typed.
  new TComboAutoComplete(ComboBox1,
                         [this](const std::u16string& typed) { return presenter_->CompleteSpeed(typed); });

  FitCaption(Label1);
  FitCaption(Label3);
}

void TForm1::PlaceOnScreen() {
  // Qt scales positions and sizes itself: in its device-independent pixels
  // the window keeps its designed place and size, the work area shrinks.
  const TControlRect& designed = Form1Layout().front().rect;
  QScreen* screen = QGuiApplication::screenAt(QPoint(designed.left, designed.top));
  // screenAt gives null when the designed corner lies on no screen, for instance with a smaller
  // monitor.
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect area = screen->availableGeometry();
  const TControlRect placed =
      PlaceWindow(designed, 1.0, {area.left(), area.top(), area.width(), area.height()});
  // For a top-level window move() places the corner of the frame, not of the client area, which
  // matches the designed rectangle.
  move(placed.left, placed.top);
}

void TForm1::SetTabOrder() {
  std::vector<QWidget*> order;
  for (const std::string& name : Form1TabStops())
    order.push_back(findChild<QWidget*>(QString::fromStdString(name)));
  // Chains neighbours pairwise: for stops A, B, C it links A to B, then B to C. Fewer than two
  // stops link nothing.
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

// Edit2 is slot 0 and Edit29 slot 27. A number outside 2..29 throws std::out_of_range, as a
// negative index turns into a huge unsigned one.
QLineEdit* TForm1::EditBox(int number) const { return RosterEdits.at(number - 2); }

// After this body the members go, presenter_ among them, and after those QWidget's destructor
// deletes the child controls. The connections therefore have to be cut here.
TForm1::~TForm1() {
  // The controls go after the presenter, and a focused edit still signals as
  // it goes: none of that may reach the presenter.
  disconnect(Edit1, nullptr, this, nullptr);
  for (TRosterEdit* edit : RosterEdits) disconnect(edit, nullptr, this, nullptr);
}

TDutyRoster TForm1::RosterFromControls() const { return presenter_->Roster(); }
TLinkSettings TForm1::LinkFromControls() const { return presenter_->Link(); }
void TForm1::ShowInControls(const TDutyRoster& roster, const TLinkSettings& link) {
  presenter_->Show(roster, link);
}

void TForm1::FormCreate() { presenter_->FormCreate(); }
void TForm1::Button1Click() { presenter_->Button1Click(); }
// Goes through closeEvent, so the button and the title bar's close box are handled alike by
// FormClose.
void TForm1::Button2Click() { close(); }

void TForm1::closeEvent(QCloseEvent* event) { FormClose(*event); }

// A close event arrives accepted, so leaving it alone closes the window. During a quit that
// happens even when the save fails, which endedUnsaved_ then records; otherwise a false from the
// presenter keeps the window open.
void TForm1::FormClose(QCloseEvent& event) {
  // On a quit the session is ending: nothing may hold it up.
  if (quitting_)
    ApplicationSessionEnd();
  else if (!presenter_->FormClose())
    event.ignore();
}

// Can run twice at one session end, from commitDataRequest and again from the close. The last
// result counts: a failure followed by a success leaves endedUnsaved_ false.
void TForm1::ApplicationSessionEnd() { endedUnsaved_ = !presenter_->SessionEnd(); }

void TForm1::ShowPanelCut(int index, int cutAt, const std::u16string& note) {
  RosterEdits.at(index)->SetPanelCut(cutAt, FromUtf16(note));
}

std::u16string TForm1::RosterLineText(int index) const {
  return RosterEdits.at(index)->text().toStdU16String();
}

void TForm1::SetRosterLineText(int index, const std::u16string& text) {
  // A line the file holds is shown whole, longer than what may be typed.
  QLineEdit* edit = RosterEdits.at(index);
  // Raised before setText, which would cut the text at the old limit. A later short text brings
  // the limit back to kRosterEditMaxLength.
  edit->setMaxLength(std::max(kRosterEditMaxLength, static_cast<int>(text.size())));
  // A changed text emits textChanged, so the presenter's RosterLineChanged also runs for lines the
  // presenter sets itself.
  edit->setText(FromUtf16(text));
}

int TForm1::PortPosition() const { return UpDown1->Position(); }
void TForm1::SetPortPosition(int position) { UpDown1->SetPosition(position); }

int TForm1::SpeedChoice() const { return ComboBox1->currentIndex(); }
void TForm1::SelectSpeed(int index) { ComboBox1->setCurrentIndex(index); }
std::u16string TForm1::SpeedText() const { return ComboBox1->currentText().toStdU16String(); }
// Text set by code emits no textEdited, so TComboAutoComplete::DropSelection does not run and the
// selected entry stays.
void TForm1::SetSpeedText(const std::u16string& text) { ComboBox1->setEditText(FromUtf16(text)); }

void TForm1::SetCaption(const std::u16string& caption) { setWindowTitle(FromUtf16(caption)); }

void TForm1::ShowPicture(const TPageCanvas& canvas, const std::u16string& description) {
  Image1->ShowCanvas(canvas);
  Image1->setAccessibleDescription(FromUtf16(description));
}

void TForm1::ShowErrorBox(const std::u16string& caption, const std::u16string& text) {
  ShowMessageBox(QMessageBox::Critical, FromUtf16(caption), FromUtf16(text));
}

void TForm1::ShowNoticeBox(const std::u16string& caption, const std::u16string& text) {
  ShowMessageBox(QMessageBox::Information, FromUtf16(caption), FromUtf16(text));
}

// The TBusyWindow object is the busy state. Its destructor, run by reset, first delivers the input
// that piled up into its own filter, so those clicks and keys are dropped before the window
// listens again.
void TForm1::SetBusy(bool busy) {
  if (busy)
    busy_ = std::make_unique<TBusyWindow>();
  else
    busy_.reset();
}

// Only takes note of the quit and lets the event pass. The flag is set before Qt closes the
// windows, so FormClose finds it, and nothing clears it again.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // Qt closes the windows on an application quit, which on the desktop comes
  // only from the session manager at the session's end.
  if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) quitting_ = true;
  return QWidget::eventFilter(watched, event);
}
