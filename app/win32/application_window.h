#pragma once

#include "os/win32_api.h"

// The application's own window, titled with the application title, as the
// component library has it: it owns the form, so the task-bar button and
// the error boxes shown before the form carry the application title while
// the form's caption stays its own. It is shown with no size, so only its
// task-bar button is seen. Closing it (the task-bar button's Close) asks
// the form to close; minimising the form hides it and minimises this
// window, and restoring this window shows the form again.
class TApplicationWindow {
 public:
  // Throws std::runtime_error when the window cannot be created.
  TApplicationWindow();
  ~TApplicationWindow();
  TApplicationWindow(const TApplicationWindow&) = delete;
  TApplicationWindow& operator=(const TApplicationWindow&) = delete;

  HWND Handle() const { return handle_; }
  // The form it stands for; close requests and activation go there.
  void SetMainForm(HWND form) { form_ = form; }
  // Shows the task-bar button (the window keeps no size).
  void ShowButton();
  // The form's minimise: hides the form, minimises this window.
  void Minimize();

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  HWND handle_ = nullptr;
  HWND form_ = nullptr;
};
