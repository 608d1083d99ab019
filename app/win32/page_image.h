#pragma once

#include <cstdint>
#include <vector>

#include "os/win32_api.h"

class TPageCanvas;

// Image1: a child window showing a copy of a page canvas one canvas pixel
// per screen pixel, at its top-left corner; any room beyond the page is
// black. It answers WM_PRINTCLIENT with the same picture.
class TPageImage {
 public:
  TPageImage() = default;
  TPageImage(const TPageImage&) = delete;
  TPageImage& operator=(const TPageImage&) = delete;

  // The window, owned by `parent`. Throws std::runtime_error on failure.
  HWND Create(HWND parent, int id, int left, int top, int width, int height);
  void Show(const TPageCanvas& canvas);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HDC dc) const;

  HWND handle_ = nullptr;
  std::vector<std::uint32_t> pixels_;  // 0x00RRGGBB, row 0 first
};
