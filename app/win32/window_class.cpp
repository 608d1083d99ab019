/*
 * Registers a window class unless its name is already registered for this module.
 */
#include "app/win32/window_class.h"

#include <stdexcept>

void RegisterWindowClass(const wchar_t* name, WNDPROC procedure, HBRUSH background) {
  HINSTANCE module = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // A repeated name keeps its first procedure and background; the new arguments are ignored.
  if (::GetClassInfoExW(module, name, &wc)) return;
  wc.lpfnWndProc = procedure;
  wc.hInstance = module;
  wc.hIcon = ::LoadIconW(module, MAKEINTRESOURCEW(1));
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  if (!::RegisterClassExW(&wc)) throw std::runtime_error("Cannot register a window class");
}
