/*
 * Builds a Win32 window from a layout table and joins it to a presenter: the operator's events go
 * from the window procedure to the presenter, which works back on the controls through the view
 * methods. Construction has a fixed order: the form window, which gives the font and the scale,
 * then the controls, then the presenter's start. Two subclass procedures, on the combo box's edit
 * and on the page control, handle messages that the form's own procedure does not get. The flag
 * settingSpeed_ keeps changes the code makes to the speed box from being taken for typing, and
 * busy_ holds the wait cursor.
 */
#include "app/win32/Unit1.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/presenter/caption_fit.h"
#include "app/presenter/window_placement.h"
#include "app/win32/accessible_name.h"
#include "app/win32/control_parent.h"
#include "app/win32/wide_text.h"
#include "app/win32/window_class.h"
#include "app/win32/window_font.h"
#include "roster/link_settings.h"

namespace {

const wchar_t kFormClass[] = L"TForm1";

// A control's id is its row in the layout after this: unique, and never
// 1001, the id of a combo box's own edit.
constexpr int kFirstControlId = 100;

// A drop-down's height is its closed box's and its list's together.
constexpr int kComboListHeight = 60;

}  // namespace

void ShowSystemMessageBox(HWND owner, UINT icon, const std::u16string& caption, const std::u16string& text) {
  ::MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(), MB_OK | icon);
}

// The presenter gets *this while no window exists yet, so its FormCreate waits until both creation
// steps are done and the view methods have controls to work on.
TForm1::TForm1(TUploadServices services, std::unique_ptr<TGlyphSource> glyphs, TFileStore& store,
               std::string settingsPath, TErrorBoxShower errorBox)
    : errorBox_(std::move(errorBox)),
      presenter_(*this, std::move(services), std::move(glyphs), store, std::move(settingsPath)) {
  CreateForm();
  CreateControls();
  application_.SetMainForm(handle_);
  presenter_.FormCreate();
}

// The window goes before the fonts, because its controls draw with them until they are destroyed.
// A form already closed has a null handle_, so it is not destroyed twice. The presenter is still
// alive here and can be reached by messages sent during the destruction.
TForm1::~TForm1() {
  if (handle_) ::DestroyWindow(handle_);
  if (font_) ::DeleteObject(font_);
  for (HFONT font : captionFonts_) ::DeleteObject(font);
}

// The window is first made at its design size, because its DPI can be asked only once it exists.
// Font and scale follow from that DPI, and then the window is placed again at its scaled size.
// `this` travels as the creation parameter, which WindowProc stores in the window.
void TForm1::CreateForm() {
  RegisterWindowClass(kFormClass, &WindowProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  // On Windows the outer size is the one that can be set.
  const TControlLayout& form = Form1Layout().front();
  const TControlRect& r = form.rect;
  // No WS_CLIPCHILDREN: a group box leaves its inside to its parent's paint.
  handle_ = ::CreateWindowExW(0, kFormClass, Wide(form.caption).c_str(),
                              WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX,
                              r.left, r.top, r.width, r.height, application_.Handle(), nullptr,
                              ::GetModuleHandleW(nullptr), this);
  if (!handle_) throw std::runtime_error("Cannot create the form");
  // The screen the form is on decides its scale.
  TWindowFont font = CreateWindowFont(static_cast<int>(::GetDpiForWindow(handle_)));
  font_ = font.font;
  scale_ = WindowFontScale(font);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromPoint({r.left, r.top}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  // rcWork holds edges while a TControlRect holds a size, hence the subtractions: a work area from
  // 100 to 1700 is 1600 wide.
  const TControlRect placed =
      PlaceWindow(r, scale_, {work.left, work.top, work.right - work.left, work.bottom - work.top});
  ::SetWindowPos(handle_, nullptr, placed.left, placed.top, placed.width, placed.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Rounds to the nearest pixel, halves away from zero: 10 design pixels at scale 1.25 are 12.5 and
// become 13. Positions and sizes are rounded each on their own.
int TForm1::Scaled(int designPixels) const { return static_cast<int>(std::lround(designPixels * scale_)); }

// Takes design pixels and scales them here, so callers must not pass scaled values. For a child
// window the menu argument carries the control's id. The font must exist already, which is why
// CreateForm comes first.
HWND TForm1::Create(const wchar_t* windowClass, const wchar_t* text, DWORD style, DWORD exStyle, HWND parent,
                    int id, int left, int top, int width, int height) {
  HWND control = ::CreateWindowExW(exStyle, windowClass, text, WS_CHILD | WS_VISIBLE | style, Scaled(left),
                                   Scaled(top), Scaled(width), Scaled(height), parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   ::GetModuleHandleW(nullptr), nullptr);
  if (!control) throw std::runtime_error("Cannot create a control of the form");
  ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  return control;
}

// Makes the window for one row of the layout. The parent must exist already, and for a tab sheet
// it must be the page control with its tabs in place, since the sheet's size is measured from it.
HWND TForm1::MakeControl(const TControlLayout& control, HWND parent, int id) {
  const std::wstring caption = Wide(control.caption);
  const TControlRect& r = control.rect;
  // The height is a parameter of its own because the combo box asks for more than its row says.
  auto make = [&](const wchar_t* windowClass, DWORD style, DWORD exStyle, int height) {
    return Create(windowClass, caption.c_str(), style, exStyle, parent, id, r.left, r.top, r.width, height);
  };
  switch (control.kind) {
    case TControlKind::Form:
      break;
    case TControlKind::GroupBox: {
      HWND box = make(WC_BUTTONW, BS_GROUPBOX, 0, r.height);
      // Controls inside the box send their notifications to the box, as their parent, and
      // HandleMessage needs them at the form.
      ForwardChildNotifications(box);
      return box;
    }
    case TControlKind::Image:
      return image_.Create(parent, id, Scaled(r.left), Scaled(r.top), Scaled(r.width), Scaled(r.height));
    case TControlKind::PageControl: {
      HWND pages = make(WC_TABCONTROLW, TCS_MULTILINE | WS_TABSTOP | WS_CLIPCHILDREN, 0, r.height);
      // Every tab before the first sheet: a sheet covers the display area,
      // which depends on how many rows the tabs take.
      int index = 0;
      for (const TControlLayout& sheet : Form1Layout()) {
        if (sheet.parent != control.name) continue;
        const std::wstring text = Wide(sheet.caption);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        // The structure wants a pointer to non-const text, but inserting a tab only reads it.
        // `text` lives until the message has returned.
        item.pszText = const_cast<wchar_t*>(text.c_str());
        ::SendMessageW(pages, TCM_INSERTITEMW, index++, reinterpret_cast<LPARAM>(&item));
      }
      // This has to come before any sheet is made, because a sheet takes its size from the display
      // area once, at its creation.
      FitTabRows(pages, control.name);
      return pages;
    }
    case TControlKind::TabSheet: {
      RECT area;
      ::GetClientRect(parent, &area);
      ::SendMessageW(parent, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
      // Not made through Create: the area is in real pixels already and would be scaled twice.
      // WS_VISIBLE is left out as well, since ShowSheet decides which sheet is seen.
      HWND sheet =
          ::CreateWindowExW(0, TabSheetClass(), L"", WS_CHILD, area.left, area.top, area.right - area.left,
                            area.bottom - area.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            ::GetModuleHandleW(nullptr), nullptr);
      if (!sheet) throw std::runtime_error("Cannot create a tab sheet");
      return sheet;
    }
    case TControlKind::Edit: {
      HWND edit = make(WC_EDITW, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, r.height);
      // A text set whole goes past the limit: a long line read is shown whole.
      if (control.line > 0) ::SendMessageW(edit, EM_SETLIMITTEXT, kRosterEditMaxLength, 0);
      return edit;
    }
    case TControlKind::Label:
      return make(WC_STATICW, SS_LEFT | SS_NOPREFIX, 0, r.height);
    case TControlKind::SpinControl: {
      // UDS_SETBUDDYINT makes the control write its position into its buddy, which CreateControls
      // sets later. UDS_NOTHOUSANDS keeps a port as 8080, not 8,080.
      HWND spin = make(UPDOWN_CLASSW, UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0, r.height);
      // The control gives itself its default width; it keeps the layout's.
      ::SetWindowPos(spin, nullptr, 0, 0, Scaled(r.width), Scaled(r.height),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      return spin;
    }
    case TControlKind::ComboBox: {
      HWND box = make(WC_COMBOBOXW, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 0,
                      r.height + kComboListHeight);
      FitClosedHeight(box, Scaled(r.height));
      return box;
    }
    case TControlKind::Button:
      return make(WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, 0, r.height);
  }
  // Reached by a Form row, which CreateControls skips before calling, and by a kind the switch
  // does not know.
  throw std::logic_error("No Win32 control for " + control.name);
}

// Creates the windows row by row, fills the members by name and then sets up what needs finished
// controls: the spin control's buddy, the speeds, the subclasses, the tooltip and the focus order.
// A row's parent has to stand before it in the layout, or made.at throws std::out_of_range.
void TForm1::CreateControls() {
  // Made in the layout's order, which is the order Tab walks: here it
  // matters only for painting.
  std::map<std::string, HWND> made = {{Form1Layout().front().name, handle_}};
  int id = kFirstControlId;
  for (const TControlLayout& control : Form1Layout()) {
    // Counted before the form's row is skipped, so row n, from 0, has the id 101 + n.
    ++id;
    if (control.kind == TControlKind::Form) continue;
    // An edit is named by the label before it, the others by their
    // captions or, where these say too little, by what they answer.
    const bool named = !control.accessibleName.empty();
    // The label has to be created just before its edit, because a screen reader takes an edit's
    // name from the static control that precedes it.
    if (named && control.kind == TControlKind::Edit)
      AddNamingLabel(made.at(control.parent), control.accessibleName);
    HWND window = MakeControl(control, made.at(control.parent), id);
    made[control.name] = window;
    if (named && control.kind != TControlKind::Edit && control.kind != TControlKind::Button)
      SetAccessibleText(window, control.accessibleName);
    // Days count from 1 and the arrays from 0: day 7 goes to index 6. A group box whose day is 0
    // belongs to no day and is kept out, as it would give index -1.
    if (control.kind == TControlKind::TabSheet) TabSheets[control.day - 1] = window;
    if (control.kind == TControlKind::GroupBox && control.day > 0) DayGroupBoxes[control.day - 1] = window;
    if (control.line > 0) RosterEdits[RosterIndex(control.day, control.line)] = window;
  }
  // at() rather than [] makes a name missing from the layout throw during construction instead of
  // leaving a null handle to be found later.
  Button1 = made.at("Button1");
  Button2 = made.at("Button2");
  GroupBox1 = made.at("GroupBox1");
  GroupBox2 = made.at("GroupBox2");
  Label1 = made.at("Label1");
  Label3 = made.at("Label3");
  Edit1 = made.at("Edit1");
  UpDown1 = made.at("UpDown1");
  ComboBox1 = made.at("ComboBox1");
  Image1 = made.at("Image1");
  PageControl1 = made.at("PageControl1");

  ::SendMessageW(UpDown1, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Edit1), 0);
  ::SendMessageW(UpDown1, UDM_SETRANGE32, TLinkSettings::kMinPort, TLinkSettings::kMaxPort);
  ::SendMessageW(UpDown1, UDM_SETPOS32, 0, TLinkSettings::kMinPort);

  // The box has no CBS_SORT, so a speed's place in the list is its index in SpeedEntries, which
  // SpeedChoice and SelectSpeed rely on.
  for (const std::u16string& speed : TForm1Presenter::SpeedEntries())
    ::SendMessageW(ComboBox1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(speed).c_str()));
  COMBOBOXINFO info{};
  // The call fails unless cbSize is set first. It is the way to the box's inner edit and list,
  // which are windows of their own.
  info.cbSize = sizeof info;
  ::GetComboBoxInfo(ComboBox1, &info);
  comboEdit_ = info.hwndItem;
  // The edit part takes the focus: a screen reader names it as the box.
  SetAccessibleText(comboEdit_, Form1Control("ComboBox1").accessibleName);
  // The box is narrow: without the edit's margins "115200" shows whole.
  ::SendMessageW(comboEdit_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  ::SetWindowSubclass(comboEdit_, &ComboEditProc, 0, reinterpret_cast<DWORD_PTR>(this));

  ::SetWindowSubclass(PageControl1, &PageControlProc, 0, reinterpret_cast<DWORD_PTR>(this));
  ::SendMessageW(PageControl1, TCM_SETCURSEL, 0, 0);

  // The tooltip tells a roster line's note in the window font, which has
  // the Chinese characters.
  toolTip_ = ::CreateWindowExW(
      WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, handle_, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (!toolTip_) throw std::runtime_error("Cannot create the tooltip");
  ::SendMessageW(toolTip_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  // Mark i belongs to roster edit i, the same index that ShowPanelCut and PanelCut use.
  for (int i = 0; i < TDutyRoster::kLines; ++i)
    cutMarks_[i].Attach(RosterEdits[i], toolTip_, handle_, Scaled(1));

  // The label's text, size and font have to be set by now, since FitCaption reads all three.
  FitCaption(Label1);
  FitCaption(Label3);

  // The focus order comes from its own table, so it does not depend on the order in which the
  // windows were made.
  for (const std::string& name : Form1TabStops()) tabOrder_.push_back(made.at(name));
}

// Measures with font_ selected, as a fresh device context holds the system's default font. The
// previous font is put back before the context is released.
int TForm1::TextHeight() const {
  HDC dc = ::GetDC(handle_);
  HGDIOBJ previous = ::SelectObject(dc, font_);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  ::SelectObject(dc, previous);
  ::ReleaseDC(handle_, dc);
  return metrics.tmHeight;
}

// Takes the tallest content of all the sheets and lowers the tabs one pixel at a time, measuring
// again after each step. With text 15 pixels high the lowest tab is 17: tabs of 20 go to 19, 18
// and 17 at most, and stop sooner once the area is high enough. At 17 it gives up even if the
// content still does not fit.
void TForm1::FitTabRows(HWND pages, const std::string& name) const {
  int needed = 0;
  for (const TControlLayout& sheet : Form1Layout())
    if (sheet.parent == name) needed = std::max(needed, Scaled(Form1ChildrenExtent(sheet.name).height));
  // Lower tabs, down to a caption's height and a pixel above and below it.
  const int lowest = TextHeight() + 2;
  for (;;) {
    RECT area;
    ::GetClientRect(pages, &area);
    ::SendMessageW(pages, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    RECT tab;
    ::SendMessageW(pages, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
    const int height = tab.bottom - tab.top;
    if (area.bottom - area.top >= needed || height <= lowest) return;
    ::SendMessageW(pages, TCM_SETITEMSIZE, 0, MAKELPARAM(0, height - 1));
  }
}

// Corrects the selection field by the measured difference, in up to three rounds. With a box 24
// high, 21 wanted and a field of 18, the excess is 3 and the field is set to 15; if the box then
// measures 23, the next round sets 13. A field that would fall below the text's height is not set,
// and the box stays as it is.
void TForm1::FitClosedHeight(HWND box, int height) const {
  // The closed box is its selection field and a border. The field may be
  // lowered as far as the text's height. What is set is measured again:
  // Wine's field takes two pixels more than it is given.
  auto field = static_cast<int>(::SendMessageW(box, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
  for (int attempt = 0; attempt < 3; ++attempt) {
    RECT outer;
    ::GetWindowRect(box, &outer);
    const int excess = outer.bottom - outer.top - height;
    if (excess == 0 || field - excess < TextHeight()) return;
    field -= excess;
    ::SendMessageW(box, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
  }
}

// Measures the caption in narrower and narrower faces as CaptionStretch asks for them, and gives
// the label a font of its own only if the result is below or above 100 percent. The control does
// not own its font, so captionFonts_ keeps it until the destructor.
void TForm1::FitCaption(HWND label) {
  const std::wstring text = Wide(WindowText(label));
  RECT room;
  ::GetClientRect(label, &room);
  LOGFONTW face{};
  ::GetObjectW(font_, sizeof face, &face);
  HDC dc = ::GetDC(label);
  HGDIOBJ previous = ::SelectObject(dc, font_);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  // The face at `percent` of its width: lfWidth, the average character's.
  auto narrowed = [&](int percent) {
    LOGFONTW lf = face;
    // At least 1, because an lfWidth of 0 means the face's usual width and would make the text
    // wide again. MulDiv rounds: an average of 6 at 80 percent is 4.8 and gives 5.
    lf.lfWidth = std::max(1, ::MulDiv(metrics.tmAveCharWidth, percent, 100));
    return ::CreateFontIndirectW(&lf);
  };
  // At 100 percent the window font itself is measured, and it must not be deleted. Other fonts are
  // temporary, and font_ is selected again first because a font must not be deleted while a device
  // context holds it.
  auto widthAt = [&](int percent) {
    HFONT font = percent == 100 ? font_ : narrowed(percent);
    ::SelectObject(dc, font);
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    ::SelectObject(dc, font_);
    if (font != font_) ::DeleteObject(font);
    return static_cast<int>(extent.cx);
  };
  const int percent = CaptionStretch(room.right, widthAt);
  ::SelectObject(dc, previous);
  ::ReleaseDC(label, dc);
  if (percent == 100) return;
  captionFonts_.push_back(narrowed(percent));
  ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(captionFonts_.back()), FALSE);
}

void TForm1::Show(int showCommand) {
  application_.ShowButton();
  ::ShowWindow(handle_, showCommand);
  ::UpdateWindow(handle_);
  ::SetFocus(Button1);
}

void TForm1::ShowSheet(int index) {
  // An index outside the days, such as the -1 of a tab control without a selection, hides all the
  // sheets.
  for (int i = 0; i < TDutyRoster::kDays; ++i) ::ShowWindow(TabSheets[i], i == index ? SW_SHOW : SW_HIDE);
}

void DispatchFormMessage(TForm1& form, const MSG& message) {
  // A Tab that moved the focus must not be translated, or the control would also get it as a
  // character.
  if (form.PreTranslateMessage(message)) return;
  ::TranslateMessage(&message);
  ::DispatchMessageW(&message);
}

// Does for this form what a dialog's Tab handling does, but in tabOrder_. Tab with Ctrl or Alt
// held, and messages for windows outside the form, go on to the usual dispatch.
bool TForm1::PreTranslateMessage(const MSG& message) {
  if (message.message != WM_KEYDOWN || message.wParam != VK_TAB) return false;
  if (message.hwnd != handle_ && !::IsChild(handle_, message.hwnd)) return false;
  if (::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_MENU) < 0) return false;
  const bool backwards = ::GetKeyState(VK_SHIFT) < 0;
  HWND focus = ::GetFocus();
  const auto count = static_cast<int>(tabOrder_.size());
  int at = -1;
  // The loop has no break on purpose of order: a roster edit is also a descendant of the page
  // control, which stands earlier in tabOrder_, so the last match is the right one. IsChild is
  // needed for the combo box too, where the inner edit has the focus.
  for (int i = 0; i < count; ++i)
    if (tabOrder_[i] == focus || ::IsChild(tabOrder_[i], focus)) at = i;
  // With the focus on no stop, the start is chosen so that the first step lands on the first stop,
  // or on the last when going backwards.
  const int from = at >= 0 ? at : (backwards ? 0 : count - 1);
  for (int step = 1; step <= count; ++step) {
    // Adding count - step instead of subtracting keeps the sum from going negative: with 5 stops,
    // one step back from 0 is (0 + 4) % 5 = 4.
    const int i = (from + (backwards ? count - step : step)) % count;
    HWND next = tabOrder_[i];
    // A window counts as visible only if its parents are, so this passes over the edits on hidden
    // sheets.
    if (!::IsWindowVisible(next) || !::IsWindowEnabled(next)) continue;
    ::SetFocus(next);
    if (next == Edit1 || std::find(RosterEdits.begin(), RosterEdits.end(), next) != RosterEdits.end())
      ::SendMessageW(next, EM_SETSEL, 0, -1);
    break;
  }
  // Used up even when no stop could take the focus, so Tab never reaches an edit as input.
  return true;
}

std::u16string TForm1::RosterLineText(int index) const { return WindowText(RosterEdits.at(index)); }

void TForm1::SetRosterLineText(int index, const std::u16string& text) {
  SetText(RosterEdits.at(index), text);
}

void TForm1::ShowPanelCut(int index, int cutAt, const std::u16string& note) {
  cutMarks_.at(index).Set(cutAt, note);
}

// The up-down control brings its position up to date from its buddy's text, so a number typed into
// Edit1 counts without an arrow being pressed.
int TForm1::PortPosition() const {
  BOOL failed = FALSE;
  return static_cast<int>(::SendMessageW(UpDown1, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed)));
}

// Through the buddy link this also rewrites the text of Edit1.
void TForm1::SetPortPosition(int position) {
  position = std::clamp(position, TLinkSettings::kMinPort, TLinkSettings::kMaxPort);
  ::SendMessageW(UpDown1, UDM_SETPOS32, 0, position);
}

// Gives -1, which is CB_ERR, when no entry is selected.
int TForm1::SpeedChoice() const { return static_cast<int>(::SendMessageW(ComboBox1, CB_GETCURSEL, 0, 0)); }

// An index outside the list clears both the selection and the text. settingSpeed_ is raised
// meanwhile so that a change notice caused here does not reach the selection through
// DropSpeedChoice.
void TForm1::SelectSpeed(int index) {
  settingSpeed_ = true;
  const auto count = static_cast<int>(::SendMessageW(ComboBox1, CB_GETCOUNT, 0, 0));
  if (index < 0 || index >= count) {
    ::SendMessageW(ComboBox1, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    ::SendMessageW(ComboBox1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  } else {
    ::SendMessageW(ComboBox1, CB_SETCURSEL, index, 0);
  }
  settingSpeed_ = false;
}

std::u16string TForm1::SpeedText() const { return WindowText(ComboBox1); }

void TForm1::SetSpeedText(const std::u16string& text) {
  // A new text makes the box drop its selection; the list keeps it.
  const int choice = SpeedChoice();
  settingSpeed_ = true;
  SetText(ComboBox1, text);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ::GetComboBoxInfo(ComboBox1, &info);
  ::SendMessageW(info.hwndList, LB_SETCURSEL, static_cast<WPARAM>(choice), 0);
  settingSpeed_ = false;
}

void TForm1::SetCaption(const std::u16string& caption) { SetText(handle_, caption); }

void TForm1::ShowPicture(const TPageCanvas& canvas, const std::u16string& description) {
  image_.Show(canvas);
  // The description is renewed with each picture, so that a screen reader does not tell the one
  // before. The last argument gives the control the role of a graphic.
  SetAccessibleText(Image1, Form1Control("Image1").accessibleName, description, true);
}

void TForm1::ShowErrorBox(const std::u16string& caption, const std::u16string& text) {
  // An error during FormCreate comes before the form is shown, so the application window then owns
  // the box.
  errorBox_(::IsWindowVisible(handle_) ? handle_ : application_.Handle(), MB_ICONSTOP, caption, text);
}

void TForm1::ShowNoticeBox(const std::u16string& caption, const std::u16string& text) {
  errorBox_(::IsWindowVisible(handle_) ? handle_ : application_.Handle(), MB_ICONINFORMATION, caption, text);
}

// The queue is emptied while busy_ is still set, at the end of the work only. Keys and mouse input
// are dropped for all windows of the thread, WM_CLOSE just for the form. The cursor is set at
// once, without waiting for a mouse move; WM_SETCURSOR then keeps the wait cursor.
void TForm1::SetBusy(bool busy) {
  if (!busy) {
    // What the operator did meanwhile waits in the queue: drop it.
    MSG dropped;
    while (::PeekMessageW(&dropped, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    while (::PeekMessageW(&dropped, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
    while (::PeekMessageW(&dropped, nullptr, WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK, PM_REMOVE)) {
    }
    while (::PeekMessageW(&dropped, handle_, WM_CLOSE, WM_CLOSE, PM_REMOVE)) {
    }
  }
  busy_ = busy;
  ::SetCursor(::LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

// Works out what the text would be with the character in place of the selection and asks the
// presenter to complete it. False means that nothing was changed and the edit has to insert the
// character itself.
bool TForm1::TypeIntoCombo(wchar_t typed) {
  DWORD start = 0;
  DWORD end = 0;
  ::SendMessageW(comboEdit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const std::u16string text =
      TypedText(WindowText(comboEdit_), static_cast<int>(start), static_cast<int>(end),
                std::u16string(1, static_cast<char16_t>(typed)));
  const TEntryCompletion completion = presenter_.CompleteSpeed(text);
  if (completion.entry < 0) return false;
  // The text first, since a new text drops the box's selection.
  SetSpeedText(completion.text);
  // SetSpeedText has put the former choice back, so the completed entry is selected after it. The
  // completed part is highlighted last, and the next character typed replaces it: start 2 and
  // length 4 select positions 2 to 6.
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ::GetComboBoxInfo(ComboBox1, &info);
  ::SendMessageW(info.hwndList, LB_SETCURSEL, static_cast<WPARAM>(completion.entry), 0);
  ::SendMessageW(comboEdit_, EM_SETSEL, completion.highlightStart,
                 completion.highlightStart + completion.highlightLength);
  return true;
}

// Typed text no longer stands for the chosen entry. The selection is cleared in the list window,
// because CB_SETCURSEL with -1 would empty the text being typed.
void TForm1::DropSpeedChoice() {
  if (settingSpeed_ || SpeedChoice() < 0) return;
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ::GetComboBoxInfo(ComboBox1, &info);
  ::SendMessageW(info.hwndList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

LRESULT CALLBACK TForm1::ComboEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR form) {
  auto* self = reinterpret_cast<TForm1*>(form);
  // Control characters such as Backspace (8) and Delete's 0x7F, and input with Ctrl held, go to
  // the edit as usual. A completed character ends here, or the edit would insert it a second time.
  if (message == WM_CHAR && wParam >= L' ' && wParam != 0x7F && ::GetKeyState(VK_CONTROL) >= 0 &&
      self->TypeIntoCombo(static_cast<wchar_t>(wParam)))
    return 0;
  return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

// Lets the control handle the message first, so that TCM_GETCURSEL gives the new page. It is
// needed because TCM_SETCURSEL sends no TCN_SELCHANGE. CreateControls installs it before selecting
// page 0, which is how the first sheet becomes visible.
LRESULT CALLBACK TForm1::PageControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR form) {
  const LRESULT result = ::DefSubclassProc(hwnd, message, wParam, lParam);
  // A page chosen by a program shows its sheet too, not only one clicked.
  if (message == TCM_SETCURSEL)
    reinterpret_cast<TForm1*>(form)->ShowSheet(static_cast<int>(::SendMessageW(hwnd, TCM_GETCURSEL, 0, 0)));
  return result;
}

LRESULT CALLBACK TForm1::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<TForm1*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Some messages, such as WM_GETMINMAXINFO, arrive before WM_NCCREATE has stored the pointer, and
  // they get the default handling.
  if (!self) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  return self->HandleMessage(hwnd, message, wParam, lParam);
}

// Uses `window` rather than handle_, because handle_ is still null while CreateWindowExW runs and
// is cleared again in WM_NCDESTROY. Cases that break go on to the default procedure.
LRESULT TForm1::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      const auto from = reinterpret_cast<HWND>(lParam);
      if (from == Button1 && HIWORD(wParam) == BN_CLICKED) {
        presenter_.Button1Click();
        return 0;
      }
      // Closes by way of WM_CLOSE, so the button asks FormClose just as the title bar does.
      if (from == Button2 && HIWORD(wParam) == BN_CLICKED) {  // Button2Click
        ::SendMessageW(window, WM_CLOSE, 0, 0);
        return 0;
      }
      if (from == Edit1 && HIWORD(wParam) == EN_KILLFOCUS) {
        presenter_.Edit1Exit();
        return 0;
      }
      if (from == ComboBox1 && HIWORD(wParam) == CBN_EDITCHANGE) {
        DropSpeedChoice();
        return 0;
      }
      if (from == ComboBox1 && HIWORD(wParam) == CBN_KILLFOCUS) {
        // The edit part keeps showing its selection once the box is left
        // (Wine's does, a click on Send included): left, it shows none, as
        // the Qt one; the focus coming back selects the text again.
        ::SendMessageW(comboEdit_, EM_SETSEL, static_cast<WPARAM>(-1), 0);
        return 0;
      }
      if (HIWORD(wParam) == EN_CHANGE) {
        // The place in RosterEdits is the line's index for the presenter. Edit1 is not in the
        // array, so its changes fall through. No flag like settingSpeed_ filters here: a notice
        // caused by the program's own change is passed on too.
        const auto edit = std::find(RosterEdits.begin(), RosterEdits.end(), from);
        if (edit != RosterEdits.end()) {
          presenter_.RosterLineChanged(static_cast<int>(edit - RosterEdits.begin()));
          return 0;
        }
      }
      break;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->hwndFrom == PageControl1 && header->code == TCN_SELCHANGE) {
        ShowSheet(static_cast<int>(::SendMessageW(PageControl1, TCM_GETCURSEL, 0, 0)));
        return 0;
      }
      break;
    }
    case WM_SYSCOMMAND:
      // The system uses the low four bits of wParam itself, so they are masked off: 0xF022 still
      // counts as SC_MINIMIZE, 0xF020.
      if ((wParam & 0xFFF0) == SC_MINIMIZE) {
        application_.Minimize();
        return 0;
      }
      break;
    case WM_SETCURSOR:
      if (busy_) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    // The default procedure would destroy the window without asking, so the case returns even when
    // FormClose refuses.
    case WM_CLOSE:  // FormClose
      if (presenter_.FormClose()) ::DestroyWindow(window);
      return 0;
    case WM_QUERYENDSESSION:
      // Agreeing saves nothing yet. SessionEnd runs at WM_ENDSESSION, and only if wParam says that
      // the session really ends.
      return TRUE;
    case WM_ENDSESSION:
      // Unsaved, the program ends itself, with its status saying so.
      if (wParam && !presenter_.SessionEnd()) {
        // Set before the window is destroyed, so the flag is already right when Closed() turns
        // true.
        endedUnsaved_ = true;
        ::DestroyWindow(window);
      }
      return 0;
    case WM_NCDESTROY:
      // The window's last message: from here on Closed() is true and the destructor leaves the
      // window alone.
      handle_ = nullptr;
      break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}
