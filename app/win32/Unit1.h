#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/presenter/form1_presenter.h"
#include "app/presenter/form1_view.h"
#include "app/win32/application_window.h"
#include "app/win32/page_image.h"
#include "app/win32/panel_cut_mark.h"
#include "link/upload.h"
#include "panel/glyph_source.h"
#include "roster/duty_roster.h"
#include "roster/settings_file.h"
#include "os/win32_api.h"

// Who shows the error box and the notice box: by default MessageBoxW with
// `icon` (MB_ICONSTOP for an error, MB_ICONINFORMATION for a notice) and OK.
// Tests put a recorder here.
using TErrorBoxShower =
    std::function<void(HWND owner, UINT icon, const std::u16string& caption, const std::u16string& text)>;
void ShowSystemMessageBox(HWND owner, UINT icon, const std::u16string& caption, const std::u16string& text);

// The program's one window on the Win32 common controls: a view of
// TForm1Presenter that creates the controls and forwards their events, and
// holds no rule of its own. Every control is a member named as in the
// window's layout; positions and sizes are those of the layout in client
// coordinates of the parent, scaled by Scale().
class TForm1 : public TForm1View {
 public:
  // Creates the hidden application window and the form with its controls,
  // then runs FormCreate, which may show the error box before the form is
  // shown. The form is not shown: Show() does that. Throws EPageFontError
  // when the default glyph source finds no font, std::runtime_error when a
  // window cannot be created.
  explicit TForm1(TUploadServices services = SystemUploadServices(),
                  std::unique_ptr<TGlyphSource> glyphs = OpenPageGlyphSource(),
                  TFileStore& store = SystemFileStore(), std::string settingsPath = kSettingsFileName,
                  TErrorBoxShower errorBox = ShowSystemMessageBox);
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  void Show(int showCommand = SW_SHOWNORMAL);
  // The form's window handle, and whether it has been closed (destroyed).
  HWND Handle() const { return handle_; }
  bool Closed() const { return handle_ == nullptr; }
  // The session ended and its save failed (TForm1Presenter::SessionEnd):
  // the form is closed, and the program's exit status is 1.
  bool EndedUnsaved() const { return endedUnsaved_; }
  HWND ApplicationHandle() const { return application_.Handle(); }

  // The window font's height on this screen over its designed 12 pixels.
  double Scale() const { return scale_; }

  // Handles the keys the form takes itself before dispatching: Tab and
  // Shift+Tab move the focus in TabOrder(). True when `message` is used up.
  bool PreTranslateMessage(const MSG& message);
  // The focus order: Button1, Button2, Edit1, ComboBox1, PageControl1, then
  // the roster edits (only those on the sheet shown can take the focus).
  const std::vector<HWND>& TabOrder() const { return tabOrder_; }

  // Edit2 ... Edit29 by number.
  HWND EditBox(int number) const { return RosterEdits.at(number - 2); }
  // The edit part of ComboBox1.
  HWND ComboBoxEdit() const { return comboEdit_; }
  // The tooltip of the roster edits, whose tools are the edits, owned by
  // the form; and where roster line `index`'s box is marked cut (-1: not).
  HWND ToolTip() const { return toolTip_; }
  int PanelCut(int index) const { return cutMarks_.at(index).CutAt(); }

  // TForm1View.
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

  TForm1Presenter& Presenter() { return presenter_; }

  HWND Button1 = nullptr;
  HWND Button2 = nullptr;
  HWND GroupBox1 = nullptr;
  HWND GroupBox2 = nullptr;
  HWND Label1 = nullptr;
  HWND Label3 = nullptr;
  HWND Edit1 = nullptr;
  HWND UpDown1 = nullptr;
  HWND ComboBox1 = nullptr;
  HWND Image1 = nullptr;
  HWND PageControl1 = nullptr;
  std::array<HWND, TDutyRoster::kDays> TabSheets{};      // TabSheet1 ... TabSheet7
  std::array<HWND, TDutyRoster::kDays> DayGroupBoxes{};  // GroupBox3 ... GroupBox9
  std::array<HWND, TDutyRoster::kLines> RosterEdits{};   // by RosterIndex: Edit2 ... Edit29

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ComboEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                        DWORD_PTR form);
  static LRESULT CALLBACK PageControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                          DWORD_PTR form);
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool TypeIntoCombo(wchar_t typed);
  void DropSpeedChoice();

  void CreateForm();
  // The controls of the window's layout table, each as its window.
  HWND MakeControl(const TControlLayout& control, HWND parent, int id);
  void CreateControls();
  HWND Create(const wchar_t* windowClass, const wchar_t* text, DWORD style, DWORD exStyle, HWND parent,
              int id, int left, int top, int width, int height);
  int Scaled(int designPixels) const;
  void ShowSheet(int index);
  // The window font's line height.
  int TextHeight() const;
  // Lowers the tabs of the page control `name` until its page area holds
  // what its sheets hold, as far as their captions allow.
  void FitTabRows(HWND pages, const std::string& name) const;
  // Makes the drop-down `box`'s closed height `height` where its text fits.
  void FitClosedHeight(HWND box, int height) const;
  // Narrows the label's caption, in a font of its own, to fit its width.
  void FitCaption(HWND label);

  TApplicationWindow application_;
  TErrorBoxShower errorBox_;
  HWND handle_ = nullptr;
  HFONT font_ = nullptr;
  std::vector<HFONT> captionFonts_;  // the narrowed fonts of labels
  double scale_ = 1.0;
  HWND comboEdit_ = nullptr;
  HWND toolTip_ = nullptr;
  std::array<TPanelCutMark, TDutyRoster::kLines> cutMarks_;
  std::vector<HWND> tabOrder_;
  bool busy_ = false;
  bool endedUnsaved_ = false;
  // A change the view makes itself, not one of the operator's.
  bool settingSpeed_ = false;
  TPageImage image_;
  TForm1Presenter presenter_;
};

// One message of the form's thread: the form's own keys first, then the
// usual translation and dispatch.
void DispatchFormMessage(TForm1& form, const MSG& message);
