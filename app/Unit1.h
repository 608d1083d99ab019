#pragma once

#include <QWidget>

#include <array>
#include <memory>

#include "link/upload.h"
#include "panel/glyph_source.h"
#include "panel/page_canvas.h"
#include "roster/duty_roster.h"
#include "roster/link_settings.h"

class QCloseEvent;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TPageFontHolder;
class TPagePreview;
class TUpDown;

// The program's one window. Its controls are the only copy of the roster and
// the link settings; it owns the page canvas its preview shows. Every
// control is a member named as in the window's layout, with that name as
// its objectName.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Builds the window with the default roster and link settings, then runs
  // FormCreate, which may show the error box before the window is shown.
  // Throws EPageFontError when the default glyph source finds no font.
  explicit TForm1(TUploadServices services = SystemUploadServices(),
                  std::unique_ptr<TGlyphSource> glyphs = OpenPageGlyphSource(),
                  QWidget* parent = nullptr);

  // The roster and link settings the controls hold, text in GBK; the port
  // number is the position UpDown1 reports.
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
  // The desktop session is ending: save, without any dialog.
  void ApplicationSessionEnd();

  QPushButton* Button1;
  QPushButton* Button2;
  QGroupBox* GroupBox1;
  QGroupBox* GroupBox2;
  QLabel* Label1;
  QLabel* Label3;
  QLineEdit* Edit1;
  TUpDown* UpDown1;
  QComboBox* ComboBox1;
  TPagePreview* Image1;
  QTabWidget* PageControl1;
  std::array<QWidget*, TDutyRoster::kDays> TabSheets;    // TabSheet1 ... TabSheet7
  std::array<QGroupBox*, TDutyRoster::kDays> DayGroupBoxes;  // GroupBox3 ... GroupBox9
  std::array<QLineEdit*, TDutyRoster::kLines> RosterEdits;   // by RosterIndex: Edit2 ... Edit29
  TPageFontHolder* FontDialog1;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void SetTabOrder();

  TUploadServices services_;
  TPageCanvas canvas_;
  // An application quit (the session's end) is closing the window.
  bool quitting_ = false;
};

// The window of the running program, set by the program start.
extern TForm1* Form1;
