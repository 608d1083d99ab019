#include "app/win32/panel_cut_mark.h"

#include <commctrl.h>

#include "app/win32/wide_text.h"

namespace {

// Paints the pattern over what is there with OR: black text turns the
// pattern's grey, the white around it stays white.
constexpr DWORD kPatternOr = 0x00FA0089;
constexpr COLORREF kVeil = RGB(0xA0, 0xA0, 0xA0);

// Messages after which the edit may have drawn or scrolled its text itself,
// over the mark or with it.
bool MayRedrawText(UINT message, WPARAM wParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_TIMER:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SETTEXT:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_SETSEL:
    case EM_REPLACESEL:
      return true;
    case WM_MOUSEMOVE:
      return wParam & MK_LBUTTON;
  }
  return false;
}

TOOLINFOW ToolOf(HWND edit, HWND owner) {
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = owner;
  tool.uId = reinterpret_cast<UINT_PTR>(edit);
  return tool;
}

}  // namespace

void TPanelCutMark::Attach(HWND edit, HWND toolTip, HWND owner, int lineWidth) {
  edit_ = edit;
  toolTip_ = toolTip;
  owner_ = owner;
  lineWidth_ = lineWidth;
  TOOLINFOW tool = ToolOf(edit_, owner_);
  tool.lpszText = const_cast<wchar_t*>(L"");
  ::SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  ::SetWindowSubclass(edit_, &EditProc, 0, reinterpret_cast<DWORD_PTR>(this));
}

void TPanelCutMark::Set(int cutAt, const std::u16string& note) {
  // An empty text shows no tooltip.
  const std::wstring text = cutAt >= 0 ? Wide(note) : std::wstring();
  TOOLINFOW tool = ToolOf(edit_, owner_);
  tool.lpszText = const_cast<wchar_t*>(text.c_str());
  ::SendMessageW(toolTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  if (cutAt == cutAt_) return;
  cutAt_ = cutAt;
  ::InvalidateRect(edit_, nullptr, TRUE);
}

int TPanelCutMark::CutX() const {
  const std::wstring text = Wide(WindowText(edit_));
  if (cutAt_ < static_cast<int>(text.size()))
    return static_cast<short>(LOWORD(::SendMessageW(edit_, EM_POSFROMCHAR, cutAt_, 0)));
  // Past the last character, which the edit gives no place for: after the text.
  HDC dc = ::GetDC(edit_);
  HGDIOBJ previous = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(edit_, WM_GETFONT, 0, 0)));
  SIZE extent{};
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  ::SelectObject(dc, previous);
  ::ReleaseDC(edit_, dc);
  return static_cast<short>(LOWORD(::SendMessageW(edit_, EM_POSFROMCHAR, 0, 0))) + extent.cx;
}

void TPanelCutMark::Paint(HDC dc) const {
  if (cutAt_ < 0) return;
  // Over the rows of the text, to the client area's right edge.
  RECT client;
  ::GetClientRect(edit_, &client);
  RECT text;
  ::SendMessageW(edit_, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
  const int x = CutX();
  if (x >= client.right) return;  // the cut lies beyond what the box shows
  HBRUSH veil = ::CreateSolidBrush(kVeil);
  HGDIOBJ previous = ::SelectObject(dc, veil);
  const int restLeft = x < client.left ? client.left : x + lineWidth_;
  ::PatBlt(dc, restLeft, text.top, client.right - restLeft, text.bottom - text.top, kPatternOr);
  ::SelectObject(dc, previous);
  ::DeleteObject(veil);
  if (x < client.left) return;  // scrolled past the cut: all that shows is beyond it
  RECT line = {x, text.top, x + lineWidth_, text.bottom};
  ::FillRect(dc, &line, ::GetSysColorBrush(COLOR_HIGHLIGHT));
}

LRESULT CALLBACK TPanelCutMark::EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR mark) {
  const auto* self = reinterpret_cast<const TPanelCutMark*>(mark);
  switch (message) {
    case WM_PAINT: {
      const LRESULT result = ::DefSubclassProc(hwnd, message, wParam, lParam);
      if (self->cutAt_ >= 0) {
        ::HideCaret(hwnd);
        HDC dc = ::GetDC(hwnd);
        self->Paint(dc);
        ::ReleaseDC(hwnd, dc);
        ::ShowCaret(hwnd);
      }
      return result;
    }
    case WM_PRINTCLIENT: {
      const LRESULT result = ::DefSubclassProc(hwnd, message, wParam, lParam);
      self->Paint(reinterpret_cast<HDC>(wParam));
      return result;
    }
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(hwnd, &EditProc, 0);
      return ::DefSubclassProc(hwnd, message, wParam, lParam);
  }
  const LRESULT result = ::DefSubclassProc(hwnd, message, wParam, lParam);
  if (self->cutAt_ >= 0 && MayRedrawText(message, wParam)) ::InvalidateRect(hwnd, nullptr, TRUE);
  return result;
}
