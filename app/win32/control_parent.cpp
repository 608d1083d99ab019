/*
 * Passes control notifications up from containers that would otherwise keep them. Group boxes get
 * this through a subclass and tab sheets through their own window class, and both share one
 * message list. The top-level window's answer goes back to the control, which matters for the
 * colour requests, whose result is a brush.
 */
#include "app/win32/control_parent.h"

#include <commctrl.h>

#include "app/win32/window_class.h"

namespace {

bool IsChildNotification(UINT message) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
      return true;
  }
  return false;
}

LRESULT Forward(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // GA_ROOT follows parents but not owners, so it skips nested containers yet stops at the form.
  return ::SendMessageW(::GetAncestor(hwnd, GA_ROOT), message, wParam, lParam);
}

LRESULT CALLBACK ForwardingSubclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                    DWORD_PTR) {
  if (IsChildNotification(message)) return Forward(hwnd, message, wParam, lParam);
  return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK TabSheetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsChildNotification(message)) return Forward(hwnd, message, wParam, lParam);
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

void ForwardChildNotifications(HWND container) { ::SetWindowSubclass(container, &ForwardingSubclass, 0, 0); }

const wchar_t* TabSheetClass() {
  static const wchar_t kClassName[] = L"TTabSheet";
  // A system colour used as a class brush must be its index plus one.
  RegisterWindowClass(kClassName, &TabSheetProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  return kClassName;
}
