#pragma once

#include <QWidget>

#include <array>
#include <memory>

#include "app/presenter/form1_presenter.h"
#include "app/presenter/form1_view.h"
#include "app/qt/group_box.h"
#include "app/qt/page_control.h"
#include "app/qt/roster_edit.h"
#include "link/upload.h"
#include "panel/glyph_source.h"
#include "roster/duty_roster.h"
#include "roster/link_settings.h"

class QCloseEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TBusyWindow;
class TPageFontHolder;
class TPagePreview;
class TUpDown;

// The program's one window, in Qt: a view of TForm1Presenter, which holds
// its behaviour. Its controls are the only copy of the roster and the link
// settings. Every control is a member named as in the window's layout, with
// that name as its objectName.
class TForm1 : public QWidget, private TForm1View {
  Q_OBJECT

 public:
  // Builds the window with the default roster and link settings, then runs
  // FormCreate, which may show the error box before the window is shown.
  // Throws EPageFontError when the default glyph source finds no font.
  explicit TForm1(TUploadServices services = SystemUploadServices(),
                  std::unique_ptr<TGlyphSource> glyphs = OpenPageGlyphSource(), QWidget* parent = nullptr);
  ~TForm1() override;

  // The roster and link settings the controls hold (TForm1Presenter::Roster
  // and Link), and showing others in them.
  TDutyRoster RosterFromControls() const;
  TLinkSettings LinkFromControls() const;
  void ShowInControls(const TDutyRoster& roster, const TLinkSettings& link);

  // Edit2 ... Edit29 by number.
  QLineEdit* EditBox(int number) const;

  // The handlers.
  void FormCreate();
  void Button1Click();
  void Button2Click();
  void FormClose(QCloseEvent& event);
  // The desktop session is ending: save, without any dialog
  // (TForm1Presenter::SessionEnd).
  void ApplicationSessionEnd();
  // The last session-end save failed: the program's exit status is then 1.
  bool EndedUnsaved() const { return endedUnsaved_; }

  QPushButton* Button1;
  QPushButton* Button2;
  TGroupBox* GroupBox1;
  TGroupBox* GroupBox2;
  QLabel* Label1;
  QLabel* Label3;
  QLineEdit* Edit1;
  TUpDown* UpDown1;
  QComboBox* ComboBox1;
  TPagePreview* Image1;
  TPageControl* PageControl1;
  std::array<QWidget*, TDutyRoster::kDays> TabSheets;         // TabSheet1 ... TabSheet7
  std::array<TGroupBox*, TDutyRoster::kDays> DayGroupBoxes;   // GroupBox3 ... GroupBox9
  std::array<TRosterEdit*, TDutyRoster::kLines> RosterEdits;  // by RosterIndex: Edit2 ... Edit29
  TPageFontHolder* FontDialog1;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The controls of the window's layout table, each as its widget.
  QWidget* MakeControl(const TControlLayout& control, QWidget* parent);
  void CreateControls();
  // Moves the window to its designed place, or as near as lies within the
  // work area of its screen (PlaceWindow).
  void PlaceOnScreen();
  // The Tab key's order, the layout's.
  void SetTabOrder();

  // TForm1View
  std::u16string RosterLineText(int index) const override;
  void SetRosterLineText(int index, const std::u16string& text) override;
  void ShowPanelCut(int index, int cutAt, const std::u16string& note) override;
  int PortPosition() const override;
  void SetPortPosition(int position) override;
  int SpeedChoice() const override;
  void SelectSpeed(int index) override;
  std::u16string SpeedText() const override;
  void SetSpeedText(const std::u16string& text) override;
  void SetCaption(const std::u16string& caption) override;
  void ShowPicture(const TPageCanvas& canvas, const std::u16string& description) override;
  void ShowErrorBox(const std::u16string& caption, const std::u16string& text) override;
  void ShowNoticeBox(const std::u16string& caption, const std::u16string& text) override;
  void SetBusy(bool busy) override;

  std::unique_ptr<TForm1Presenter> presenter_;
  std::unique_ptr<TBusyWindow> busy_;
  // An application quit (the session's end) is closing the window.
  bool quitting_ = false;
  bool endedUnsaved_ = false;
};

// The window of the running program, set by the program start.
extern TForm1* Form1;
