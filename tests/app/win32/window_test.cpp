// TForm1 on the Win32 controls, driven in-process through messages. Run by
// scripts/wine-tests.sh under Wine in a display of its own, with COM5 a
// pseudo-terminal and COM9 a port that does not open; the script checks the
// upload that reached COM5 and the file the close test saved.
#include "os/win32_api.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <oleacc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/win32/wide_text.h"
#include "link/upload.h"
#include "panel/page_font.h"
#include "roster/send_record.h"
#include "text/gbk_text.h"
#include "text/utf8_text.h"
#include "fake_port.h"
#include "form_driver.h"

namespace {

std::string Gbk(std::u16string_view text) { return Utf16ToGbk(text); }

// A settings file: the lines given, each ended by CR LF.
std::string SettingsLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::u16string Caption(HWND window) { return WindowText(window); }

std::u16string ClassOf(HWND window) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  return Utf16(name);
}

DWORD StyleOf(HWND window) { return static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)); }

int Position(HWND upDown) {
  BOOL failed = FALSE;
  return static_cast<int>(::SendMessageW(upDown, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed)));
}

int ComboChoice(const TForm1& form) {
  return static_cast<int>(::SendMessageW(form.ComboBox1, CB_GETCURSEL, 0, 0));
}

std::u16string Utf16Of(const std::string& gbk) { return GbkToUtf16(gbk); }

// Uploads to a fake port that records into `log`, on the local clock;
// `pause` is handed the upload's pauses.
TUploadServices FakePortServices(std::shared_ptr<TPortLog> log, std::function<void(int)> pause) {
  return {[log](int) { return std::make_unique<TFakePort>(log); }, ReadLocalClock, std::move(pause)};
}

// What a screen reader hears of a control: its MSAA client object's name,
// description and role; `found` is what asking for the object returned.
struct THeard {
  HRESULT found = E_FAIL;
  std::u16string name;
  std::u16string description;
  long role = 0;
};

std::u16string TakeBstr(BSTR text) {
  std::u16string taken = text ? Utf16(text) : u"";
  ::SysFreeString(text);
  return taken;
}

THeard HeardOf(HWND control) {
  THeard heard;
  IAccessible* object = nullptr;
  heard.found = ::AccessibleObjectFromWindow(control, OBJID_CLIENT, __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&object));
  if (FAILED(heard.found)) return heard;
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR text = nullptr;
  if (object->get_accName(self, &text) == S_OK) heard.name = TakeBstr(text);
  text = nullptr;
  if (object->get_accDescription(self, &text) == S_OK) heard.description = TakeBstr(text);
  VARIANT role{};
  if (object->get_accRole(self, &role) == S_OK && role.vt == VT_I4) heard.role = role.lVal;
  object->Release();
  return heard;
}

std::u16string RosterLineName(int day, int line) {
  return Utf8ToUtf16(kDayTabCaptions[day - 1]) + u" 第" + Utf8ToUtf16(std::to_string(line)) + u"行";
}

// Wine's oleacc names an edit by the static text before it, as Windows
// does, and asks each other control for its object, as Windows does too.
// What Wine cannot answer: the tabs as the tab control's children (it has
// no object of its own for a tab control, whose children there are the tab
// sheets' windows, unnamed), and the names Windows' own objects for a combo
// box, a spin control and a tab control would take from a label, since
// Wine's take the window's text.
TEST(Win32Form, AScreenReaderNamesEveryControlTheTabKeyReaches) {
  ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  {
    TFormDriver driver("accessible");
    TForm1& form = driver.Open(FakePortServices(std::make_shared<TPortLog>(), [](int) {}));

    // Every control the focus can reach, the roster edits of every day;
    // a button by its caption.
    struct TStop {
      HWND control;
      std::u16string name;
    };
    std::vector<TStop> stops = {{form.Button1, u"发 送"},
                                {form.Button2, u"退 出"},
                                {form.Edit1, u"COM 串口号"},
                                {form.ComboBoxEdit(), u"波特率"},
                                {form.PageControl1, u"值班日"}};
    for (int day = 1; day <= TDutyRoster::kDays; ++day)
      for (int line = 1; line <= TDutyRoster::kLinesPerDay; ++line)
        stops.push_back({form.RosterEdits[RosterIndex(day, line)], RosterLineName(day, line)});
    std::set<std::u16string> names;
    for (const TStop& stop : stops) {
      const THeard heard = HeardOf(stop.control);
      EXPECT_EQ(heard.found, S_OK) << Utf16ToUtf8(stop.name);
      EXPECT_EQ(heard.name, stop.name);
      EXPECT_TRUE(names.insert(heard.name).second) << Utf16ToUtf8(heard.name) << " twice";
    }
    // The box around the speed's edit, and the arrows beside the port's.
    EXPECT_EQ(HeardOf(form.ComboBox1).name, u"波特率");
    EXPECT_EQ(HeardOf(form.UpDown1).name, u"COM 串口号");

    // The preview says what it shows, and again after a Send.
    THeard preview = HeardOf(form.Image1);
    EXPECT_EQ(preview.role, ROLE_SYSTEM_GRAPHIC);
    EXPECT_EQ(preview.name, u"效果预览");
    EXPECT_EQ(preview.description, u"空白：发送后显示星期日的一页");
    driver.Post(form.Button1, BM_CLICK);
    preview = HeardOf(form.Image1);
    EXPECT_EQ(preview.role, ROLE_SYSTEM_GRAPHIC);
    EXPECT_EQ(preview.description,
              u"星期日：值班领导  周某甲，分局总值  吴某乙，指 挥 室  郑某丙，值 班 员  冯某丁");
  }
  ::CoUninitialize();
}

TEST(Win32Form, LayoutNamesPlacesSizesAndCaptions) {
  TFormDriver driver("layout");
  TForm1& form = driver.Open();
  const double s = form.Scale();
  auto scaled = [s](int v) { return static_cast<int>(std::lround(v * s)); };

  RECT outer;
  ::GetWindowRect(form.Handle(), &outer);
  EXPECT_EQ(outer.right - outer.left, scaled(455));
  EXPECT_EQ(outer.bottom - outer.top, scaled(282));
  EXPECT_EQ(Caption(form.Handle()), u"TalvimoV3.2");
  const DWORD style = StyleOf(form.Handle());
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_CLIPCHILDREN);
  // The task bar's and the error boxes' title comes from the owner.
  HWND owner = ::GetWindow(form.Handle(), GW_OWNER);
  EXPECT_EQ(owner, form.ApplicationHandle());
  EXPECT_EQ(Caption(owner), u"Orvessa");
  EXPECT_TRUE(::IsWindowVisible(owner));
  RECT ownerRect;
  ::GetWindowRect(owner, &ownerRect);
  EXPECT_EQ(ownerRect.right - ownerRect.left, 0);

  struct Row {
    const char* name;
    HWND control;
    HWND parent;
    RECT designed;  // left, top, right, bottom
    std::u16string caption;
    std::u16string windowClass;
  };
  std::vector<Row> rows = {
      {"Button1", form.Button1, form.Handle(), {160, 208, 345, 241}, u"发 送", u"Button"},
      {"Button2", form.Button2, form.Handle(), {368, 208, 441, 241}, u"退 出", u"Button"},
      {"GroupBox1", form.GroupBox1, form.Handle(), {8, 184, 153, 241}, u"串口设置", u"Button"},
      {"GroupBox2", form.GroupBox2, form.Handle(), {8, 8, 153, 177}, u"效果预览", u"Button"},
      {"PageControl1", form.PageControl1, form.Handle(), {158, 11, 439, 177}, u"", u"SysTabControl32"},
      {"Label3", form.Label3, form.Handle(), {208, 184, 388, 196}, u"", u"Static"},
      {"Image1", form.Image1, form.GroupBox2, {8, 16, 136, 160}, u"", u"TImage"},
      {"Label1", form.Label1, form.GroupBox1, {11, 19, 29, 31}, u"COM", u"Static"},
      {"Edit1", form.Edit1, form.GroupBox1, {32, 16, 49, 36}, u"1", u"Edit"},
      {"UpDown1", form.UpDown1, form.GroupBox1, {49, 16, 65, 36}, u"", u"msctls_updown32"},
      {"ComboBox1", form.ComboBox1, form.GroupBox1, {72, 16, 137, 36}, u"57600", u"ComboBox"},
  };
  for (int day = 1; day <= 7; ++day) {
    rows.push_back({"GroupBox3..9",
                    form.DayGroupBoxes[day - 1],
                    form.TabSheets[day - 1],
                    {40, 4, 233, 121},
                    u"文本窗口",
                    u"Button"});
    EXPECT_EQ(::GetParent(form.TabSheets[day - 1]), form.PageControl1) << "TabSheet" << day;
    for (int line = 1; line <= 4; ++line) {
      const int top = 16 + 24 * (line - 1);
      rows.push_back({"Edit2..29",
                      form.EditBox(EditBoxNumber(day, line)),
                      form.DayGroupBoxes[day - 1],
                      {40, top, 161, top + 20},
                      Utf16Of(kDefaultRosterLines[line - 1]),
                      u"Edit"});
    }
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(row.control, nullptr);
    EXPECT_EQ(::GetParent(row.control), row.parent);
    EXPECT_EQ(ClassOf(row.control), row.windowClass);
    const RECT at = RectInParent(row.control);
    EXPECT_EQ(at.left, scaled(row.designed.left));
    EXPECT_EQ(at.top, scaled(row.designed.top));
    EXPECT_EQ(at.bottom - at.top, scaled(row.designed.bottom - row.designed.top));
    EXPECT_EQ(at.right - at.left, scaled(row.designed.right - row.designed.left));
    if (row.control != form.Label3) {
      EXPECT_EQ(Caption(row.control), row.caption);
    }
  }
}

// The text of `window` in its own font: its width and height.
SIZE TextExtent(HWND window, const std::u16string& text) {
  HDC dc = ::GetDC(window);
  HGDIOBJ previous = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)));
  SIZE extent{};
  ::GetTextExtentPoint32W(dc, Wide(text).c_str(), static_cast<int>(text.size()), &extent);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  ::SelectObject(dc, previous);
  ::ReleaseDC(window, dc);
  return {extent.cx, metrics.tmHeight};
}

// Where the face is not SimSun, what the design's sizes hold whole all the
// same: each day's group box within its tab page, which lies within the
// tab control's page area; each label's caption within the label; the
// speed box's text within its closed box of the designed height.
TEST(Win32Form, WhatTheDesignedSizesHoldShowsWhole) {
  TFormDriver driver("whole");
  TForm1& form = driver.Open();
  RECT area;
  ::GetClientRect(form.PageControl1, &area);
  ::SendMessageW(form.PageControl1, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  for (int day = 1; day <= 7; ++day) {
    SCOPED_TRACE(day);
    const RECT sheet = RectInParent(form.TabSheets[day - 1]);
    EXPECT_GE(sheet.left, area.left);
    EXPECT_GE(sheet.top, area.top);
    EXPECT_LE(sheet.right, area.right);
    EXPECT_LE(sheet.bottom, area.bottom);
    RECT page;
    ::GetClientRect(form.TabSheets[day - 1], &page);
    const RECT box = RectInParent(form.DayGroupBoxes[day - 1]);
    EXPECT_GE(box.left, 0);
    EXPECT_GE(box.top, 0);
    EXPECT_LE(box.right, page.right) << "the box's right edge is cut off";
    EXPECT_LE(box.bottom, page.bottom) << "the box's bottom edge is cut off";
  }
  // Each tab's caption within its tab.
  RECT tab;
  ::SendMessageW(form.PageControl1, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
  EXPECT_GE(tab.bottom - tab.top, TextExtent(form.PageControl1, u"星期一").cy);

  for (HWND label : {form.Label1, form.Label3}) {
    RECT room;
    ::GetClientRect(label, &room);
    const SIZE text = TextExtent(label, Caption(label));
    EXPECT_LE(text.cx, room.right) << Utf16ToUtf8(Caption(label)) << " is cut";
  }

  RECT field;
  ::SendMessageW(form.ComboBoxEdit(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&field));
  EXPECT_GE(field.bottom - field.top, TextExtent(form.ComboBoxEdit(), u"115200").cy);
  RECT closed;
  ::GetWindowRect(form.ComboBox1, &closed);
  EXPECT_EQ(closed.bottom - closed.top, static_cast<int>(std::lround(20 * form.Scale())));
}

// On a work area of 1280 x 1024 pixels (the script's desktop) the window
// lies at its designed place; at 192 dpi that place, scaled, would run off
// the right and the bottom, so the window moves just enough: its right and
// bottom edges on the work area's.
TEST(Win32Form, TheWindowLiesWithinTheWorkArea) {
  TFormDriver driver("work-area");
  TForm1& form = driver.Open();
  RECT work;
  ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  ASSERT_EQ(work.right - work.left, 1280);
  ASSERT_EQ(work.bottom - work.top, 1024);
  const bool twice = form.Scale() == 2.0;
  ASSERT_TRUE(twice || form.Scale() == 1.0) << form.Scale();
  RECT outer;
  ::GetWindowRect(form.Handle(), &outer);
  EXPECT_EQ(outer.left - work.left, twice ? 370 : 302);
  EXPECT_EQ(outer.top - work.top, twice ? 460 : 275);
  EXPECT_GE(outer.left, work.left);
  EXPECT_GE(outer.top, work.top);
  EXPECT_LE(outer.right, work.right);
  EXPECT_LE(outer.bottom, work.bottom);
}

TEST(Win32Form, ControlKindsAndTheWindowFont) {
  TFormDriver driver("kinds");
  TForm1& form = driver.Open();
  EXPECT_TRUE(StyleOf(form.PageControl1) & TCS_MULTILINE);
  EXPECT_EQ(StyleOf(form.ComboBox1) & 3, static_cast<DWORD>(CBS_DROPDOWN));
  EXPECT_EQ(reinterpret_cast<HWND>(::SendMessageW(form.UpDown1, UDM_GETBUDDY, 0, 0)), form.Edit1);
  int low = 0;
  int high = 0;
  ::SendMessageW(form.UpDown1, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                 reinterpret_cast<LPARAM>(&high));
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 9);
  EXPECT_FALSE(StyleOf(form.UpDown1) & UDS_WRAP);
  EXPECT_TRUE(StyleOf(form.UpDown1) & UDS_ARROWKEYS);
  EXPECT_EQ(::SendMessageW(form.ComboBox1, CB_GETCOUNT, 0, 0), 2);

  // Only the combo box's own edit has the id 1001.
  std::vector<HWND> withId1001;
  ::EnumChildWindows(
      form.Handle(),
      [](HWND child, LPARAM found) {
        if (::GetDlgCtrlID(child) == 1001) reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&withId1001));
  EXPECT_EQ(withId1001, std::vector<HWND>{form.ComboBoxEdit()});

  // A face with Latin letters and Chinese ones, 12 pixels high at 96 dpi.
  auto font = reinterpret_cast<HFONT>(::SendMessageW(form.Label1, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  HDC dc = ::GetDC(form.Label1);
  HGDIOBJ previous = ::SelectObject(dc, font);
  wchar_t face[LF_FACESIZE] = {};
  ::GetTextFaceW(dc, LF_FACESIZE, face);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  const int dpi = ::GetDeviceCaps(dc, LOGPIXELSY);
  WORD glyphs[4] = {};
  ::GetGlyphIndicesW(dc, L"COM\u4e32", 4, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
  ::SelectObject(dc, previous);
  ::ReleaseDC(form.Label1, dc);
  const std::wstring chosen = face;
  EXPECT_TRUE(chosen == L"SimSun" || chosen == L"\u5b8b\u4f53" || chosen == L"WenQuanYi Micro Hei Mono")
      << std::string(chosen.begin(), chosen.end());
  // The script runs these tests at 96 and at 192 dpi and says which.
  if (const char* expected = std::getenv("ORVESSA_TEST_DPI")) {
    EXPECT_EQ(dpi, std::atoi(expected));
  }
  EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, ::MulDiv(12, dpi, 96));
  EXPECT_DOUBLE_EQ(form.Scale(), (metrics.tmHeight - metrics.tmInternalLeading) / 12.0);
  for (WORD glyph : glyphs) EXPECT_NE(glyph, 0xFFFF) << "a letter of \"COM\" or 串 has no glyph";

  // Every speed shows whole in the speed box's edit.
  RECT editArea;
  ::SendMessageW(form.ComboBoxEdit(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&editArea));
  HDC editDc = ::GetDC(form.ComboBoxEdit());
  previous =
      ::SelectObject(editDc, reinterpret_cast<HFONT>(::SendMessageW(form.ComboBoxEdit(), WM_GETFONT, 0, 0)));
  for (const std::u16string& speed : TForm1Presenter::SpeedEntries()) {
    SIZE extent{};
    ::GetTextExtentPoint32W(editDc, Wide(speed).c_str(), static_cast<int>(speed.size()), &extent);
    EXPECT_LE(extent.cx, editArea.right - editArea.left) << Utf16ToUtf8(speed);
  }
  ::SelectObject(editDc, previous);
  ::ReleaseDC(form.ComboBoxEdit(), editDc);
}

TEST(Win32Form, DefaultsWithoutAFile) {
  TFormDriver driver("defaults");
  TForm1& form = driver.Open();
  for (int i = 0; i < TDutyRoster::kLines; ++i)
    EXPECT_EQ(Caption(form.RosterEdits[i]), Utf16Of(kDefaultRosterLines[i % 4])) << i;
  EXPECT_EQ(Caption(form.Edit1), u"1");
  EXPECT_EQ(Position(form.UpDown1), 1);
  EXPECT_EQ(ComboChoice(form), 0);
  EXPECT_EQ(Caption(form.ComboBox1), u"57600");
  EXPECT_EQ(Caption(form.Handle()), u"TalvimoV3.2");
  EXPECT_TRUE(driver.ErrorBoxes().empty());
  EXPECT_EQ(PaintedPage(form.Image1), std::vector<TRgb>(TPageCanvas::kWidth * TPageCanvas::kHeight, kBlack));
  EXPECT_EQ(::SendMessageW(form.PageControl1, TCM_GETCURSEL, 0, 0), 0);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(::IsWindowVisible(form.TabSheets[i]) != 0, i == 0) << i;
}

TEST(Win32Form, DamagedFileShowsItsBoxBeforeTheWindow) {
  TFormDriver driver("damaged");
  // An empty first line: the port comes from line 2, and Monday's first
  // roster line is then read as the speed index.
  driver.WriteSettings(SettingsLines({"", "3", Gbk(u"值班领导  某人"), "x"}));
  TForm1& form = driver.Open();
  ASSERT_EQ(driver.ErrorBoxes().size(), 1u);
  const TFormDriver::TErrorBox& box = driver.ErrorBoxes()[0];
  EXPECT_EQ(box.caption, u"Orvessa");
  EXPECT_EQ(box.text, u"Invalid numeric input.");
  EXPECT_EQ(box.icon, static_cast<UINT>(MB_ICONSTOP));
  EXPECT_TRUE(box.ownerIsApplication);
  EXPECT_FALSE(box.formVisible);
  EXPECT_TRUE(::IsWindowVisible(form.Handle()));
  EXPECT_EQ(Position(form.UpDown1), 3);
  EXPECT_EQ(ComboChoice(form), 0);
  EXPECT_EQ(Caption(form.ComboBox1), u"57600");
  EXPECT_EQ(Caption(form.EditBox(2)), Utf16Of(kDefaultRosterLines[0]));
}

// Port 9 does not open; then port 5, a pseudo-terminal, takes the upload.
TEST(Win32Form, SendShowsComErrorThenUploadsToCom5AndShowsSunday) {
  TFormDriver driver("send");
  std::vector<std::string> lines = {"9", "1"};
  for (int i = 0; i < TDutyRoster::kLines; ++i)
    lines.push_back(Gbk(u"第" + Utf8ToUtf16(std::to_string(i)) + u"行  值班 Duty"));
  // These pack into the bytes a cooked line would change (0x0A 0x0D 0x11 0x13).
  lines[3] = Gbk(u"徽鄂癌徽鄂癌徽鄂");
  driver.WriteSettings(SettingsLines(lines));
  TForm1& form = driver.Open();

  driver.Post(form.Button1, BM_CLICK);
  EXPECT_EQ(Caption(form.Handle()), u"Com error");
  EXPECT_TRUE(driver.ErrorBoxes().empty());
  EXPECT_EQ(PaintedPage(form.Image1), std::vector<TRgb>(TPageCanvas::kWidth * TPageCanvas::kHeight, kBlack));

  ::SendMessageW(form.UpDown1, UDM_SETPOS32, 0, 5);
  const TClockReading before = ReadLocalClock();
  driver.Post(form.Button1, BM_CLICK);
  const TClockReading after = ReadLocalClock();
  EXPECT_TRUE(driver.ErrorBoxes().empty());
  EXPECT_EQ(Caption(form.Handle()), u"Com error") << "nothing sets the caption back";

  // Sunday's page of the week sent, at the moment the upload read the clock.
  TDutyRoster roster;
  for (int i = 0; i < TDutyRoster::kLines; ++i) roster.SetLineAt(i, lines[i + 2]);
  TPageFont font(OpenPageGlyphSource());
  const std::vector<TRgb> painted = PaintedPage(form.Image1);
  bool matched = false;
  for (const TClockReading& clock : {before, after}) {
    TPageCanvas canvas;
    SetUpPageCanvas(canvas, font);
    UploadStream(roster, canvas, clock);
    matched = matched || painted == CanvasPixels(canvas);
  }
  EXPECT_TRUE(matched) << "Image1 does not show Sunday's page pixel for pixel";
}

// Image1 takes the scaled size of its place; the page stays 128 x 144 in
// its top-left corner and the rest is black (at 192 dpi three quarters).
TEST(Win32Form, ThePreviewShowsThePageAndBlackAroundIt) {
  TFormDriver driver("preview");
  auto log = std::make_shared<TPortLog>();
  TForm1& form = driver.Open(FakePortServices(log, [](int) {}));
  driver.Post(form.Button1, BM_CLICK);
  ASSERT_EQ(log->bytes.size(), kUploadStreamSize);
  const TPainted painted = PaintedClient(form.Image1);
  EXPECT_EQ(painted.width, static_cast<int>(std::lround(TPageCanvas::kWidth * form.Scale())));
  EXPECT_EQ(painted.height, static_cast<int>(std::lround(TPageCanvas::kHeight * form.Scale())));
  const TPageCanvas& page = form.Presenter().Canvas();
  int wrong = 0;
  for (int y = 0; y < painted.height; ++y)
    for (int x = 0; x < painted.width; ++x) {
      const bool onPage = x < TPageCanvas::kWidth && y < TPageCanvas::kHeight;
      if (!(painted.At(x, y) == (onPage ? page.Pixel(x, y) : kBlack)) && wrong++ < 3)
        ADD_FAILURE() << "pixel " << x << "," << y << (onPage ? " differs from the page" : " is not black");
    }
  EXPECT_EQ(wrong, 0);
}

std::u16string ToolTipText(const TForm1& form, HWND edit) {
  wchar_t text[128] = {};
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = form.Handle();
  tool.uId = reinterpret_cast<UINT_PTR>(edit);
  tool.lpszText = text;
  ::SendMessageW(form.ToolTip(), TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&tool));
  return Utf16(text);
}

bool Dark(TRgb c) { return c.r < 0x80 && c.g < 0x80 && c.b < 0x80; }

// Of an edit's client area: the first column all in `color` over the rows
// of its text (its formatting rectangle), -1 for none; the last column with
// a dark pixel, but for those from `skipFrom`, -1 for none.
int ColumnAllOf(HWND edit, const TPainted& box, TRgb color) {
  RECT text;
  ::SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
  for (int x = 0; x < box.width; ++x) {
    bool all = true;
    for (int y = text.top; y < text.bottom && all; ++y) all = box.At(x, y) == color;
    if (all) return x;
  }
  return -1;
}
int RightmostInk(const TPainted& box, int skipFrom = -1, int skipWidth = 0) {
  for (int x = box.width - 1; x >= 0; --x)
    for (int y = 0; y < box.height; ++y)
      if ((x < skipFrom || x >= skipFrom + skipWidth) && Dark(box.At(x, y))) return x;
  return -1;
}

// A roster line longer than the panel's 16 cells is marked where the panel
// cuts it: a line in the highlight colour right after the text the panel
// shows, nothing dark beyond it, the note as the box's tooltip. One of 16
// cells is not; typing and deleting a character marks and unmarks it.
TEST(Win32Form, ALineThePanelCutsIsMarkedAtTheCut) {
  TFormDriver driver("panel-cut");
  // Monday's second line from the file: 17 cells.
  std::vector<std::string> lines = {"1", "0"};
  for (int i = 0; i < TDutyRoster::kLines; ++i) lines.push_back(kDefaultRosterLines[i % 4]);
  lines[3] = Gbk(u"值班领导  周某甲A");
  driver.WriteSettings(SettingsLines(lines));
  TForm1& form = driver.Open();
  const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
  const TRgb lineColor{GetRValue(highlight), GetGValue(highlight), GetBValue(highlight)};
  const int lineWidth = static_cast<int>(std::lround(form.Scale()));
  const std::u16string note17 = u"显示屏只显示前 16 格，本行共 17 格";

  const struct {
    const char* what;
    int edit;
    std::u16string typed;  // at the end; \b is Backspace
    std::u16string text;
    int cutAt;
    std::u16string note;
  } cases[] = {
      {"16 cells, the default", 2, u"", u"值班领导  周某甲", -1, u""},
      {"17 cells, from the file", 3, u"", u"值班领导  周某甲A", 9, note17},
      {"17 cells, typed", 2, u"B", u"值班领导  周某甲B", 9, note17},
      {"back to 16", 2, u"\b", u"值班领导  周某甲", -1, u""},
      {"17: a full-width character cut in half", 4, u"\b\bxyz乙", u"指 挥 室  郑xyz乙", 11, note17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HWND edit = form.EditBox(c.edit);
    ::SetFocus(edit);
    ::SendMessageW(edit, EM_SETSEL, 0x7FFF, 0x7FFF);
    for (char16_t key : c.typed) driver.Post(edit, WM_CHAR, key == u'\b' ? VK_BACK : key);
    ::SetFocus(form.Button1);
    driver.Pump();
    ASSERT_EQ(Caption(edit), c.text);
    EXPECT_EQ(form.PanelCut(RosterIndex(1, c.edit - 1)), c.cutAt);
    EXPECT_EQ(ToolTipText(form, edit), c.note);
    const TPainted marked = PaintedClient(edit);
    const int mark = ColumnAllOf(edit, marked, lineColor);
    if (c.cutAt < 0) {
      EXPECT_EQ(mark, -1);
      EXPECT_GE(RightmostInk(marked), 0) << "no text drawn";
      continue;
    }
    ASSERT_GE(mark, 0) << "no line at the cut";
    EXPECT_EQ(mark, static_cast<short>(LOWORD(::SendMessageW(edit, EM_POSFROMCHAR, c.cutAt, 0))));
    // The text the panel shows, alone in the box: its ink ends just before the line.
    SetText(edit, c.text.substr(0, c.cutAt));
    const int shownInk = RightmostInk(PaintedClient(edit));
    SetText(edit, c.text);
    EXPECT_TRUE(shownInk >= 0 && shownInk < mark + lineWidth && mark <= shownInk + lineWidth * 8)
        << "ink to " << shownInk << ", the line at " << mark;
    EXPECT_LE(RightmostInk(marked, mark, lineWidth), shownInk) << "dark beyond the cut";
  }
}

// The edits of the close test, for the script to build the file the Linux
// window saves for them: close-saves/edits.txt, UTF-8.
const std::vector<std::u16string> kCloseEdits = {
    u"值班领导  张三",
    u"",
    u"  leading and trailing  ",
    u"一二三四五六七八九十一二三四五六七八九十长行",
};

TEST(Win32Form, CloseSavesTheEditsAndEndsTheWindow) {
  TFormDriver driver("close-saves");
  TForm1& form = driver.Open();
  std::ofstream edits("close-saves\\edits.txt", std::ios::binary);
  for (int i = 0; i < TDutyRoster::kLines; ++i) {
    std::u16string text = kCloseEdits[i % kCloseEdits.size()] + Utf8ToUtf16(std::to_string(i));
    if (i == 5) text.assign(300, u'长');  // longer than 255 bytes
    ::SendMessageW(form.RosterEdits[i], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
    edits << Utf16ToUtf8(text) << "\n";
  }
  ::SendMessageW(form.Edit1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"7"));
  ::SendMessageW(form.ComboBox1, CB_SETCURSEL, 1, 0);
  edits << "7\n1\n";
  edits.close();

  driver.Post(form.Button2, BM_CLICK);
  EXPECT_TRUE(form.Closed());
  EXPECT_TRUE(driver.ErrorBoxes().empty());
  const std::string saved = driver.ReadSettings();
  EXPECT_EQ(saved.substr(0, 6), "7\r\n1\r\n");
}

// What is typed or pasted fits a roster line at two bytes a character; a
// longer line read from the file is shown and saved whole.
TEST(Win32Form, APasteKeepsTheFirstPartThatALineHolds) {
  TFormDriver driver("paste-limit");
  const std::string longLine(40000, 'x');
  driver.WriteSettings(SettingsLines({"1", "0", longLine}));
  TForm1& form = driver.Open();
  EXPECT_EQ(::GetWindowTextLengthW(form.RosterEdits[0]), 40000);

  const std::wstring clip(20000, L'\u5f20');  // 张
  ASSERT_TRUE(::OpenClipboard(form.Handle()));
  ::EmptyClipboard();
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (clip.size() + 1) * sizeof(wchar_t));
  std::memcpy(::GlobalLock(memory), clip.c_str(), (clip.size() + 1) * sizeof(wchar_t));
  ::GlobalUnlock(memory);
  ASSERT_TRUE(::SetClipboardData(CF_UNICODETEXT, memory));
  ::CloseClipboard();
  HWND edit = form.RosterEdits[1];
  ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"AB"));
  ::SendMessageW(edit, EM_SETSEL, 1, 1);
  ::SendMessageW(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(WindowText(edit), u"A" + std::u16string(kRosterEditMaxLength - 2, u'\u5f20') + u"B");

  driver.Post(form.Button2, BM_CLICK);
  EXPECT_TRUE(form.Closed());
  const std::string saved = driver.ReadSettings();
  const std::string monday = "1\r\n0\r\n" + longLine + "\r\n";
  ASSERT_EQ(saved.substr(0, monday.size()), monday);
  EXPECT_EQ(saved.find("\r\n", monday.size()) - monday.size(), TDutyRoster::kMaxLineBytes - 2);
}

TEST(Win32Form, ReadOnlyFileKeepsTheWindowOpenAndEveryCloseTriesAgain) {
  TFormDriver driver("read-only");
  driver.WriteSettings(SettingsLines({"4", "0"}));
  TForm1& form = driver.Open();
  ::SetFileAttributesA(driver.SettingsPath().c_str(), FILE_ATTRIBUTE_READONLY);
  driver.Post(form.Handle(), WM_CLOSE);
  driver.Post(form.Button2, BM_CLICK);
  ::SetFileAttributesA(driver.SettingsPath().c_str(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_EQ(driver.ErrorBoxes().size(), 2u);
  for (const TFormDriver::TErrorBox& box : driver.ErrorBoxes()) {
    EXPECT_EQ(box.caption, u"Orvessa");
    EXPECT_EQ(box.text, u"File access denied.");
    EXPECT_TRUE(box.formVisible);
  }
  EXPECT_FALSE(form.Closed());
  EXPECT_TRUE(::IsWindowVisible(form.Handle()));
  EXPECT_EQ(driver.ReadSettings(), SettingsLines({"4", "0"}));
}

// The real box: a stop icon, one OK button, over the form, titled "Orvessa".
TEST(Win32Form, TheErrorBoxIsTheSystemsWithAStopIcon) {
  TFormDriver driver("system-box");
  driver.WriteSettings(SettingsLines({"2", "0"}));
  TForm1& form = driver.Open(SystemUploadServices(), true);
  ::SetFileAttributesA(driver.SettingsPath().c_str(), FILE_ATTRIBUTE_READONLY);
  struct Seen {
    bool found = false;
    std::u16string text;
    HWND owner = nullptr;
    bool stopIcon = false;
    bool onlyOk = false;
  } seen;
  std::thread watcher([&seen] {
    for (int i = 0; i < 200 && !seen.found; ++i) {
      HWND box = ::FindWindowW(L"#32770", L"Orvessa");
      if (!box) {
        ::Sleep(50);
        continue;
      }
      seen.found = true;
      seen.text = WindowText(::GetDlgItem(box, 0xFFFF));
      seen.owner = ::GetWindow(box, GW_OWNER);
      const auto icon = reinterpret_cast<HICON>(::SendDlgItemMessageW(box, 1088, STM_GETICON, 0, 0));
      seen.stopIcon = icon && icon == ::LoadIconW(nullptr, IDI_HAND);
      seen.onlyOk = ::GetDlgItem(box, IDOK) && !::GetDlgItem(box, IDCANCEL);
      ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
  });
  driver.Post(form.Handle(), WM_CLOSE);
  watcher.join();
  ::SetFileAttributesA(driver.SettingsPath().c_str(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.text, u"File access denied.");
  EXPECT_EQ(seen.owner, form.Handle());
  EXPECT_TRUE(seen.stopIcon);
  EXPECT_TRUE(seen.onlyOk);
  EXPECT_FALSE(form.Closed());
}

// What the operator does during an upload is dropped, and the cursor is busy.
TEST(Win32Form, InputDuringASendIsDropped) {
  TFormDriver driver("busy");
  auto log = std::make_shared<TPortLog>();
  TForm1* form = nullptr;
  bool busyCursor = false;
  int pauses = 0;
  const TUploadServices services = FakePortServices(log, [&](int) {
    if (pauses++ > 0) return;
    busyCursor = ::GetCursor() == ::LoadCursorW(nullptr, IDC_WAIT);
    // A click on Exit, a key typed into Monday's first line, a close request.
    ::PostMessageW(form->Button2, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::PostMessageW(form->Button2, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ::PostMessageW(form->EditBox(2), WM_CHAR, L'x', 0);
    ::PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
  });
  form = &driver.Open(services);
  const std::u16string line = Caption(form->EditBox(2));
  driver.Post(form->Button1, BM_CLICK);
  EXPECT_GT(pauses, 0);
  EXPECT_TRUE(busyCursor);
  EXPECT_FALSE(form->Closed());
  EXPECT_EQ(Caption(form->EditBox(2)), line);
  EXPECT_EQ(log->bytes.size(), kUploadStreamSize);
  EXPECT_TRUE(driver.ErrorBoxes().empty());
  EXPECT_EQ(::GetFileAttributesA(driver.SettingsPath().c_str()), INVALID_FILE_ATTRIBUTES)
      << "a close request got through";
}

// Each Send leaves its attempt in the send record beside zhiban.ini, with
// the window's origin; the window shows only what it always did.
TEST(Win32Form, SendLeavesARecordWithOriginWindow) {
  TFormDriver driver("record");
  const std::string record = SendRecordPath(driver.SettingsPath());
  ::DeleteFileA(record.c_str());
  auto log = std::make_shared<TPortLog>();
  TForm1& form = driver.Open(FakePortServices(log, [](int) {}));
  driver.Post(form.Button1, BM_CLICK);
  EXPECT_EQ(log->bytes.size(), kUploadStreamSize);
  EXPECT_EQ(Caption(form.Handle()), u"TalvimoV3.2");
  EXPECT_TRUE(driver.ErrorBoxes().empty());
  const TSendRecordReading reading = ReadSendRecord(record);
  EXPECT_TRUE(reading.damagedLines.empty());
  ASSERT_EQ(reading.records.size(), 1u);
  EXPECT_EQ(reading.records[0].origin, "window");
  EXPECT_EQ(reading.records[0].device, "com1");
  EXPECT_EQ(reading.records[0].result, TSendResult::Sent);
  EXPECT_EQ(reading.records[0].roster.LineAt(0), form.Presenter().Roster().LineAt(0));
}

// While a send runs the window shows the busy cursor and nothing else:
// the form and every control stay enabled, none greyed. A click on Send
// takes the focus from the speed box, whose text was highlighted (as when
// chosen from the list): afterwards it shows no highlight.
TEST(Win32Form, ASendShowsTheBusyCursorAndLeavesTheControlsAsTheyLook) {
  TFormDriver driver("busy-look");
  auto log = std::make_shared<TPortLog>();
  TForm1* form = nullptr;
  bool busyCursor = false;
  bool formEnabled = false;
  std::vector<HWND> disabled;
  int pauses = 0;
  const TUploadServices services = FakePortServices(log, [&](int) {
    if (pauses++ > 0) return;
    busyCursor = ::GetCursor() == ::LoadCursorW(nullptr, IDC_WAIT);
    formEnabled = ::IsWindowEnabled(form->Handle());
    ::EnumChildWindows(
        form->Handle(),
        [](HWND child, LPARAM found) {
          if (!::IsWindowEnabled(child)) reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&disabled));
  });
  form = &driver.Open(services);
  ::SetFocus(form->ComboBoxEdit());
  ::SendMessageW(form->ComboBoxEdit(), EM_SETSEL, 0, -1);
  // The button takes the focus as it is pressed; the send runs as it is let go.
  driver.Post(form->Button1, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  driver.Post(form->Button1, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  ASSERT_EQ(log->bytes.size(), kUploadStreamSize);
  EXPECT_TRUE(busyCursor);
  EXPECT_TRUE(formEnabled);
  EXPECT_TRUE(disabled.empty()) << disabled.size() << " controls disabled";
  EXPECT_EQ(::GetFocus(), form->Button1);
  DWORD start = 0;
  DWORD end = 0;
  ::SendMessageW(form->ComboBoxEdit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, end) << "the speed box's text is still selected";
  const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
  const TPainted box = PaintedClient(form->ComboBoxEdit());
  const TRgb lit{GetRValue(highlight), GetGValue(highlight), GetBValue(highlight)};
  EXPECT_EQ(std::count(box.pixels.begin(), box.pixels.end(), lit), 0) << "the speed box shows a highlight";
}

// The task-bar button is the application window's: minimising the form
// minimises it, restoring it brings the form back, its Close closes the form.
TEST(Win32Form, TheApplicationWindowStandsForTheFormOnTheTaskBar) {
  TFormDriver driver("task-bar");
  TForm1& form = driver.Open();
  driver.Post(form.Handle(), WM_SYSCOMMAND, SC_MINIMIZE);
  EXPECT_TRUE(::IsIconic(form.ApplicationHandle()));
  EXPECT_FALSE(::IsWindowVisible(form.Handle()));
  ::ShowWindow(form.ApplicationHandle(), SW_RESTORE);
  driver.Pump();
  EXPECT_FALSE(::IsIconic(form.ApplicationHandle()));
  EXPECT_TRUE(::IsWindowVisible(form.Handle()));
  driver.Post(form.ApplicationHandle(), WM_SYSCOMMAND, SC_CLOSE);
  EXPECT_TRUE(form.Closed());
  EXPECT_EQ(driver.ReadSettings().substr(0, 6), "1\r\n0\r\n");
}

TEST(Win32Form, SessionEndSavesWithoutABox) {
  TFormDriver driver("session-end");
  TForm1& form = driver.Open();
  ::SendMessageW(form.Edit1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"6"));
  EXPECT_EQ(::SendMessageW(form.Handle(), WM_QUERYENDSESSION, 0, 0), TRUE);
  ::SendMessageW(form.Handle(), WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(driver.ReadSettings().substr(0, 3), "6\r\n");
  EXPECT_FALSE(form.Closed());
  // A save that cannot be made: the values are kept beside the file, and
  // the form ends with the program's status saying so.
  ::SendMessageW(form.Edit1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"7"));
  ::SetFileAttributesA(driver.SettingsPath().c_str(), FILE_ATTRIBUTE_READONLY);
  ::SendMessageW(form.Handle(), WM_ENDSESSION, TRUE, 0);
  ::SetFileAttributesA(driver.SettingsPath().c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(driver.ErrorBoxes().empty());
  EXPECT_TRUE(form.Closed());
  EXPECT_TRUE(form.EndedUnsaved());
  EXPECT_EQ(driver.ReadSettings().substr(0, 3), "6\r\n");
  std::ifstream kept(driver.SettingsPath() + ".unsaved", std::ios::binary);
  std::string first;
  EXPECT_TRUE(std::getline(kept, first));
  EXPECT_EQ(first, "7\r");
}

// Another program changed the line the form changed: the close keeps the
// form's and says so in a notice, with the information icon.
TEST(Win32Form, TheMergeNoticeIsInformation) {
  TFormDriver driver("merge-notice");
  driver.WriteSettings(SettingsLines({"2", "0", "line 0"}));
  TForm1& form = driver.Open();
  ::SendMessageW(form.EditBox(2), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"here"));
  driver.WriteSettings(SettingsLines({"2", "0", "there"}));
  driver.Post(form.Handle(), WM_CLOSE);
  EXPECT_TRUE(form.Closed());
  ASSERT_EQ(driver.ErrorBoxes().size(), 1u);
  EXPECT_EQ(driver.ErrorBoxes()[0].icon, static_cast<UINT>(MB_ICONINFORMATION));
  EXPECT_NE(driver.ErrorBoxes()[0].text.find(u"星期一第1行"), std::u16string::npos);
  EXPECT_EQ(driver.ReadSettings().substr(0, 12), "2\r\n0\r\nhere\r\n");
}

TEST(Win32Form, TabWalksTheWindowsChildrenInOrder) {
  TFormDriver driver("tab-order");
  TForm1& form = driver.Open();
  ::SetFocus(form.Button1);
  const std::vector<HWND> expected = {form.Button2,      form.Edit1,      form.ComboBoxEdit(),
                                      form.PageControl1, form.EditBox(2), form.EditBox(3),
                                      form.EditBox(4),   form.EditBox(5), form.Button1};
  std::vector<HWND> walked;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    driver.Post(::GetFocus(), WM_KEYDOWN, VK_TAB);
    walked.push_back(::GetFocus());
  }
  EXPECT_EQ(walked, expected);

  // On Sunday's page the Tab key goes from the tabs to Sunday's lines.
  ::SendMessageW(form.PageControl1, TCM_SETCURSEL, 6, 0);
  ::SetFocus(form.PageControl1);
  driver.Post(::GetFocus(), WM_KEYDOWN, VK_TAB);
  EXPECT_EQ(::GetFocus(), form.EditBox(26));
}

TEST(Win32Form, SpinStaysWithinOneToNine) {
  struct Row {
    const char* fileLine;  // line 1 of zhiban.ini
    int startsAt;
    UINT key;  // pressed in Edit1
    int endsAt;
  };
  const Row rows[] = {
      {"1", 1, VK_DOWN, 1}, {"9", 9, VK_UP, 9},  {"4", 4, VK_UP, 5},  {"4", 4, VK_DOWN, 3},
      {"0", 1, VK_DOWN, 1}, {"99", 9, VK_UP, 9}, {"-3", 1, VK_UP, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fileLine);
    TFormDriver driver("spin");
    driver.WriteSettings(SettingsLines({row.fileLine, "0"}));
    TForm1& form = driver.Open();
    EXPECT_EQ(Position(form.UpDown1), row.startsAt);
    ::SetFocus(form.Edit1);
    driver.Post(form.Edit1, WM_KEYDOWN, row.key);
    EXPECT_EQ(Position(form.UpDown1), row.endsAt);
    EXPECT_EQ(Caption(form.Edit1), Utf8ToUtf16(std::to_string(row.endsAt)));
  }
  // A typed number outside the range, or no number, is no position.
  TFormDriver driver("spin-typed");
  TForm1& form = driver.Open();
  for (const wchar_t* typed : {L"12", L"0", L"x"}) {
    ::SendMessageW(form.Edit1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed));
    EXPECT_EQ(form.PortPosition(), 1);
  }
  ::SendMessageW(form.Edit1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"8"));
  EXPECT_EQ(form.PortPosition(), 8);
  // Left with no position in it, Edit1 shows the one held.
  ::SetFocus(form.Edit1);
  ::SendMessageW(form.Edit1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"12"));
  ::SetFocus(form.Button1);
  driver.Pump();
  EXPECT_EQ(Caption(form.Edit1), u"8");
}

TEST(Win32Form, SpeedBoxCompletesTypedText) {
  struct Row {
    std::u16string keys;  // \b is Backspace
    int entry;
    std::u16string text;
    DWORD selStart, selEnd;
  };
  const Row rows[] = {
      {u"1", 1, u"115200", 1, 6},         {u"5", 0, u"57600", 1, 5}, {u"57", 0, u"57600", 2, 5},
      {u"115", 1, u"115200", 3, 6},       {u"58", -1, u"58", 2, 2},  {u"9", -1, u"9", 1, 1},
      {u"5\b", -1, u"5", 1, 1},           {u"5\b\b", -1, u"", 0, 0}, {u"11\b", -1, u"11", 2, 2},
      {u"1152000", -1, u"1152000", 7, 7},
  };
  TFormDriver driver("complete");
  TForm1& form = driver.Open();
  for (const Row& row : rows) {
    SCOPED_TRACE(Utf16ToUtf8(row.keys));
    form.SelectSpeed(-1);
    ::SetFocus(form.ComboBoxEdit());
    for (char16_t key : row.keys) driver.Post(form.ComboBoxEdit(), WM_CHAR, key);
    EXPECT_EQ(ComboChoice(form), row.entry);
    EXPECT_EQ(Caption(form.ComboBox1), row.text);
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageW(form.ComboBoxEdit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, row.selStart);
    EXPECT_EQ(end, row.selEnd);
  }
}

TEST(Win32Form, AllSevenTabsAreVisibleInSeveralRows) {
  TFormDriver driver("tabs");
  TForm1& form = driver.Open();
  RECT client;
  ::GetClientRect(form.PageControl1, &client);
  EXPECT_GE(::SendMessageW(form.PageControl1, TCM_GETROWCOUNT, 0, 0), 2);
  std::vector<RECT> tabs;
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    wchar_t text[16] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 16;
    ::SendMessageW(form.PageControl1, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(Utf16(text), Utf8ToUtf16(kDayTabCaptions[i]));
    RECT tab;
    ASSERT_TRUE(::SendMessageW(form.PageControl1, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&tab)));
    EXPECT_GE(tab.left, client.left);
    EXPECT_GE(tab.top, client.top);
    EXPECT_LE(tab.right, client.right);
    for (const RECT& other : tabs) {
      RECT overlap;
      EXPECT_FALSE(::IntersectRect(&overlap, &tab, &other));
    }
    tabs.push_back(tab);
  }
  // Choosing a page shows its sheet and only that.
  for (int i = 6; i >= 0; --i) {
    ::SendMessageW(form.PageControl1, TCM_SETCURSEL, i, 0);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(::IsWindowVisible(form.TabSheets[k]) != 0, k == i) << i << " " << k;
  }
}

}  // namespace

int main(int argc, char** argv) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS};
  ::InitCommonControlsEx(&controls);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
