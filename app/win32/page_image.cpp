/*
 * Shows a page canvas in a child window from a pixel copy of its own. Create must come first, as
 * it sizes the buffer and makes the window; Show then converts the canvas and requests a repaint.
 * Painting reads just the copy, so the canvas need not outlive the call to Show.
 */
#include "app/win32/page_image.h"

#include <stdexcept>

#include "app/win32/window_class.h"
#include "panel/page_canvas.h"

namespace {

const wchar_t kClassName[] = L"TImage";

}  // namespace

HWND TPageImage::Create(HWND parent, int id, int left, int top, int width, int height) {
  RegisterWindowClass(kClassName, &WindowProc, nullptr);
  // Filled before the window exists, so a paint that comes before the first Show finds a full
  // buffer and draws black.
  pixels_.assign(TPageCanvas::kWidth * TPageCanvas::kHeight, 0);
  handle_ =
      ::CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, left, top, width, height, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), this);
  if (!handle_) throw std::runtime_error("Cannot create Image1");
  return handle_;
}

void TPageImage::Show(const TPageCanvas& canvas) {
  for (int y = 0; y < TPageCanvas::kHeight; ++y)
    for (int x = 0; x < TPageCanvas::kWidth; ++x) {
      const TRgb c = canvas.Pixel(x, y);
      // Packs to 0x00RRGGBB, the layout of 32-bit BI_RGB: r 0x12, g 0x34, b 0x56 give 0x00123456.
      pixels_[y * TPageCanvas::kWidth + x] = (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    }
  ::InvalidateRect(handle_, nullptr, FALSE);
}

void TPageImage::Paint(HDC dc) const {
  RECT client;
  ::GetClientRect(handle_, &client);
  // The room right of and below the page, in a window scaled up, is black
  // as the page's own background.
  RECT right = {TPageCanvas::kWidth, 0, client.right, client.bottom};
  // Ends at the page's width, since the right strip already covers the corner.
  RECT below = {0, TPageCanvas::kHeight, TPageCanvas::kWidth, client.bottom};
  auto* black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
  ::FillRect(dc, &right, black);
  ::FillRect(dc, &below, black);

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = TPageCanvas::kWidth;
  // The negative height puts row 0 at the top, matching the y * kWidth + x order in Show; a
  // positive one would turn the page upside down.
  info.bmiHeader.biHeight = -TPageCanvas::kHeight;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  ::SetDIBitsToDevice(dc, 0, 0, TPageCanvas::kWidth, TPageCanvas::kHeight, 0, 0, 0, TPageCanvas::kHeight,
                      pixels_.data(), &info, DIB_RGB_COLORS);
}

LRESULT CALLBACK TPageImage::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<TPageImage*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // Paint covers every pixel
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(hwnd, &paint);
      self->Paint(dc);
      ::EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      // The sender supplies the device context in wParam, so BeginPaint and EndPaint have no part
      // here.
      self->Paint(reinterpret_cast<HDC>(wParam));
      return 0;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}
