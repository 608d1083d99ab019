#include "app/qt/Unit1.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSessionManager>

#include <limits>
#include <string>

#include "app/qt/busy_window.h"
#include "app/qt/combo_auto_complete.h"
#include "app/qt/error_box.h"
#include "app/qt/group_box.h"
#include "app/qt/narrow_combo_style.h"
#include "app/qt/one_line_validator.h"
#include "app/qt/page_font_holder.h"
#include "app/qt/page_preview.h"
#include "app/qt/roster_edit.h"
#include "app/qt/up_down.h"
#include "orvessa_version.h"

TForm1* Form1 = nullptr;

namespace {

// Designed as a 455 x 282 window whose sizing border (4 pixels) and title
// bar (19 pixels) leave this client area; the window manager adds its own.
constexpr int kClientWidth = 447;
constexpr int kClientHeight = 255;
constexpr int kLeft = 302;
constexpr int kTop = 275;

template <class TWidget>
TWidget* Place(TWidget* widget, const QString& name, int left, int top, int width, int height) {
  widget->setObjectName(name);
  widget->setGeometry(left, top, width, height);
  return widget;
}

QString FromUtf16(const std::u16string& text) { return QString::fromStdU16String(text); }

// Sizes the label to its text within `room` pixels: a face wider than SimSun
// ("COM" takes 22 pixels in WenQuanYi Micro Hei against SimSun's 18) closes
// up the letters rather than running into the control beside it.
void FitLabel(QLabel* label, int room) {
  label->adjustSize();
  const int excess = label->width() - room;
  if (excess <= 0) return;
  const auto letters = static_cast<int>(label->text().size());
  QFont font = label->font();
  font.setLetterSpacing(QFont::AbsoluteSpacing, -((excess + letters - 1) / letters));
  label->setFont(font);
  label->adjustSize();
}

}  // namespace

TForm1::TForm1(TUploadServices services, std::unique_ptr<TGlyphSource> glyphs, QWidget* parent)
    : QWidget(parent) {
  setObjectName("Form1");
  setWindowTitle(FromUtf16(kForm1Caption));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  setPalette(palette);
  // SimSun where installed, otherwise the CJK face the set-up installs, in
  // its variant with fixed-width Latin letters as SimSun has.
  QFont font;
  font.setFamilies({"SimSun", QString::fromUtf8("宋体"), "WenQuanYi Micro Hei Mono"});
  font.setPixelSize(12);
  setFont(font);
  resize(kClientWidth, kClientHeight);
  move(kLeft, kTop);

  CreateControls();
  SetTabOrder();
  presenter_ = std::make_unique<TForm1Presenter>(static_cast<TForm1View&>(*this), std::move(services),
                                                 std::move(glyphs));
  FontDialog1 = new TPageFontHolder(presenter_->PageFont(), this);
  FontDialog1->setObjectName("FontDialog1");

  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(qGuiApp, &QGuiApplication::commitDataRequest, this,
          [this](QSessionManager&) { ApplicationSessionEnd(); });
  QCoreApplication::instance()->installEventFilter(this);

  FormCreate();
}

void TForm1::CreateControls() {
  GroupBox2 = Place(new TGroupBox(QString::fromUtf8("效果预览"), this), "GroupBox2", 8, 8, 145, 169);
  Image1 = Place(new TPagePreview(GroupBox2), "Image1", 8, 16, 128, 144);

  PageControl1 = Place(new TPageControl(this), "PageControl1", 158, 11, 281, 166);
  for (int day = 1; day <= TDutyRoster::kDays; ++day) {
    QWidget* sheet = new QWidget;
    sheet->setObjectName(QString("TabSheet%1").arg(day));
    PageControl1->addTab(sheet, QString::fromUtf8(kDayTabCaptions[day - 1]));
    TabSheets[day - 1] = sheet;
    TGroupBox* group = Place(new TGroupBox(QString::fromUtf8("文本窗口"), sheet),
                             QString("GroupBox%1").arg(day + 2), 40, 4, 193, 117);
    DayGroupBoxes[day - 1] = group;
    for (int line = 1; line <= TDutyRoster::kLinesPerDay; ++line) {
      auto* edit = Place(new TRosterEdit(group), QString("Edit%1").arg(EditBoxNumber(day, line)), 40,
                         16 + 24 * (line - 1), 121, 20);
      // A roster line has no length limit.
      edit->setMaxLength(std::numeric_limits<int>::max());
      edit->setValidator(new TOneLineValidator(edit));
      const int index = RosterIndex(day, line);
      RosterEdits[index] = edit;
      connect(edit, &QLineEdit::textChanged, this, [this, index] { ShowPanelCut(index); });
    }
  }

  GroupBox1 = Place(new TGroupBox(QString::fromUtf8("串口设置"), this), "GroupBox1", 8, 184, 145, 57);
  Label1 = Place(new QLabel("COM", GroupBox1), "Label1", 11, 19, 18, 12);
  Edit1 = Place(new QLineEdit(GroupBox1), "Edit1", 32, 16, 17, 20);
  Edit1->setValidator(new TOneLineValidator(Edit1));
  UpDown1 = Place(new TUpDown(GroupBox1), "UpDown1", 49, 16, 16, 20);
  UpDown1->SetRange(TLinkSettings::kMinPort, TLinkSettings::kMaxPort);
  UpDown1->SetAssociate(Edit1);
  ComboBox1 = Place(new QComboBox(GroupBox1), "ComboBox1", 72, 16, 65, 20);
  auto* comboStyle = new TNarrowComboStyle;
  comboStyle->setParent(ComboBox1);
  ComboBox1->setStyle(comboStyle);
  ComboBox1->setEditable(true);
  ComboBox1->setValidator(new TOneLineValidator(ComboBox1));
  for (const std::u16string& speed : TForm1Presenter::SpeedEntries()) ComboBox1->addItem(FromUtf16(speed));
  new TComboAutoComplete(ComboBox1,
                         [this](const std::u16string& typed) { return presenter_->CompleteSpeed(typed); });

  Button1 = Place(new QPushButton(QString::fromUtf8("发 送"), this), "Button1", 160, 208, 185, 33);
  Button2 = Place(new QPushButton(QString::fromUtf8("退 出"), this), "Button2", 368, 208, 73, 33);
  const QString version = QString::fromUtf8(kOrvessaVersion.data(), qsizetype(kOrvessaVersion.size()));
  Label3 = Place(new QLabel(QString::fromUtf8("Orvessa %1 · LED 值班显示屏").arg(version), this), "Label3",
                 208, 184, 180, 12);
  // Labels size to their text, as a face other than SimSun may be wider.
  FitLabel(Label1, Edit1->x() - Label1->x() - 1);
  Label3->adjustSize();
}

void TForm1::SetTabOrder() {
  QWidget* order[] = {Button1, Button2, Edit1, ComboBox1, PageControl1};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  setTabOrder(PageControl1, RosterEdits.front());
  for (std::size_t i = 1; i < RosterEdits.size(); ++i) setTabOrder(RosterEdits[i - 1], RosterEdits[i]);
}

QLineEdit* TForm1::EditBox(int number) const { return RosterEdits.at(number - 2); }

TForm1::~TForm1() = default;

TDutyRoster TForm1::RosterFromControls() const { return presenter_->Roster(); }
TLinkSettings TForm1::LinkFromControls() const { return presenter_->Link(); }
void TForm1::ShowInControls(const TDutyRoster& roster, const TLinkSettings& link) {
  presenter_->Show(roster, link);
}

void TForm1::FormCreate() { presenter_->FormCreate(); }
void TForm1::Button1Click() { presenter_->Button1Click(); }
void TForm1::Button2Click() { close(); }

void TForm1::closeEvent(QCloseEvent* event) { FormClose(*event); }

void TForm1::FormClose(QCloseEvent& event) {
  // On a quit the session is ending: nothing may hold it up.
  if (quitting_)
    presenter_->SessionEnd();
  else if (!presenter_->FormClose())
    event.ignore();
}

void TForm1::ApplicationSessionEnd() { presenter_->SessionEnd(); }

void TForm1::ShowPanelCut(int index) {
  if (!presenter_) return;  // the controls are still being made
  const TLineFit fit = presenter_->LineFit(index);
  RosterEdits[index]->SetPanelCut(fit.cutAt, FromUtf16(TForm1Presenter::LineCutNote(fit.cells)));
}

std::u16string TForm1::RosterLineText(int index) const {
  return RosterEdits.at(index)->text().toStdU16String();
}

void TForm1::SetRosterLineText(int index, const std::u16string& text) {
  RosterEdits.at(index)->setText(FromUtf16(text));
}

int TForm1::PortPosition() const { return UpDown1->Position(); }
void TForm1::SetPortPosition(int position) { UpDown1->SetPosition(position); }

int TForm1::SpeedChoice() const { return ComboBox1->currentIndex(); }
void TForm1::SelectSpeed(int index) { ComboBox1->setCurrentIndex(index); }
std::u16string TForm1::SpeedText() const { return ComboBox1->currentText().toStdU16String(); }
void TForm1::SetSpeedText(const std::u16string& text) { ComboBox1->setEditText(FromUtf16(text)); }

void TForm1::SetCaption(const std::u16string& caption) { setWindowTitle(FromUtf16(caption)); }

void TForm1::ShowPicture(const TPageCanvas& canvas) { Image1->ShowCanvas(canvas); }

void TForm1::ShowErrorBox(const std::u16string& caption, const std::u16string& text) {
  ::ShowErrorBox(FromUtf16(caption), FromUtf16(text));
}

void TForm1::SetBusy(bool busy) {
  if (busy)
    busy_ = std::make_unique<TBusyWindow>();
  else
    busy_.reset();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // Qt closes the windows on an application quit, which on the desktop comes
  // only from the session manager at the session's end.
  if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) quitting_ = true;
  return QWidget::eventFilter(watched, event);
}
