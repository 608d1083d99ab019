/*
 * Keeps an owner window for the form and turns what happens to it on the task bar into actions on
 * the form. The object's address goes through CreateWindowExW into the window's user data, where
 * WindowProc picks it up for later messages. Until SetMainForm has given a form, close, restore
 * and activation requests end here without effect.
 */
#include "app/win32/application_window.h"

#include <stdexcept>

#include "app/presenter/application_title.h"
#include "app/win32/wide_text.h"
#include "app/win32/window_class.h"

namespace {

const wchar_t kClassName[] = L"TApplication";

}  // namespace

TApplicationWindow::TApplicationWindow() {
  RegisterWindowClass(kClassName, &WindowProc, nullptr);
  handle_ = ::CreateWindowExW(0, kClassName, Wide(kApplicationTitle).c_str(),
                              WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0, nullptr,
                              nullptr, ::GetModuleHandleW(nullptr), this);
  if (!handle_) throw std::runtime_error("Cannot create the application window");
}

TApplicationWindow::~TApplicationWindow() {
  if (handle_) ::DestroyWindow(handle_);
}

void TApplicationWindow::ShowButton() { ::ShowWindow(handle_, SW_SHOWNOACTIVATE); }

void TApplicationWindow::Minimize() {
  // Not every system hides owned windows with their owner: hide the form too.
  if (form_) ::ShowWindow(form_, SW_HIDE);
  ::ShowWindow(handle_, SW_MINIMIZE);
}

LRESULT CALLBACK TApplicationWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<TApplicationWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Messages can arrive before WM_NCCREATE has stored the object, so they get the default
  // handling.
  if (!self) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_CLOSE:
      // The default handling would destroy this window, and its owned form with it. Returning 0
      // instead leaves the decision to the form.
      if (self->form_) ::SendMessageW(self->form_, WM_CLOSE, 0, 0);
      return 0;
    case WM_SIZE:
      if (wParam == SIZE_RESTORED && self->form_ && !::IsWindowVisible(self->form_)) {
        ::ShowWindow(self->form_, SW_SHOW);
        ::SetActiveWindow(self->form_);
      }
      return 0;
    case WM_ACTIVATE:
      // Restored from the task bar: the form is what the operator works in.
      if (LOWORD(wParam) != WA_INACTIVE && self->form_ && ::IsWindowVisible(self->form_) &&
          ::IsWindowEnabled(self->form_))
        ::SetActiveWindow(self->form_);
      return 0;
    case WM_NCDESTROY:
      // Cleared on any destruction, so the destructor does not destroy the window a second time.
      self->handle_ = nullptr;
      break;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}
