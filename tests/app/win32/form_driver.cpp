/*
 * Lets tests run a TForm1 on the calling thread and read back its settings file, error boxes and
 * pixels. The constructor clears old settings, Open builds the form on that path, and Post queues
 * a message and pumps until none waits. Pump dereferences form_, so Open must come before Post.
 * The free functions turn windows and canvases into row-ordered pixel lists that compare with ==.
 */
#include "form_driver.h"

#include <fstream>
#include <iterator>

#include "os/file_store.h"

// The read-only attribute goes first because DeleteFileA fails on a read-only file, which an
// interrupted test can leave behind.
TFormDriver::TFormDriver(const std::string& name) : dir_(name) {
  ::CreateDirectoryA(dir_.c_str(), nullptr);
  ::SetFileAttributesA(SettingsPath().c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileA(SettingsPath().c_str());
}

void TFormDriver::WriteSettings(const std::string& bytes) const {
  // The temporary stream closes at the end of this statement, so the bytes are on file before the
  // caller goes on.
  std::ofstream(SettingsPath(), std::ios::binary) << bytes;
}

std::string TFormDriver::ReadSettings() const {
  std::ifstream in(SettingsPath(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TForm1& TFormDriver::Open(TUploadServices services, bool systemBox) {
  auto boxes = boxes_;
  TErrorBoxShower recorder = [boxes](HWND owner, UINT icon, const std::u16string& caption,
                                     const std::u16string& text) {
    // Looked up by class because a box raised inside TForm1's constructor comes before form_ is
    // assigned.
    HWND form = ::FindWindowW(L"TForm1", nullptr);
    wchar_t ownerClass[32] = {};
    ::GetClassNameW(owner, ownerClass, 32);
    boxes->push_back(
        {caption, text, std::wstring(ownerClass) == L"TApplication", form && ::IsWindowVisible(form), icon});
  };
  form_ = std::make_unique<TForm1>(std::move(services), OpenPageGlyphSource(), SystemFileStore(),
                                   SettingsPath(), systemBox ? ShowSystemMessageBox : recorder);
  form_->Show();
  Pump();
  return *form_;
}

void TFormDriver::Pump() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchFormMessage(*form_, message);
}

void TFormDriver::Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ::PostMessageW(window, message, wParam, lParam);
  Pump();
}

TPainted PaintedClient(HWND window) {
  RECT client;
  ::GetClientRect(window, &client);
  TPainted painted{client.right, client.bottom, {}};
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  // Made from the screen's DC: a new memory DC holds a monochrome bitmap, and one compatible with
  // it would lose the colours.
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, painted.width, painted.height);
  HGDIOBJ previous = ::SelectObject(dc, bitmap);
  ::SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  // Row by row, as At() expects: at width 128, pixel (3, 2) is entry 2 * 128 + 3 = 259.
  for (int y = 0; y < painted.height; ++y)
    for (int x = 0; x < painted.width; ++x) {
      const COLORREF c = ::GetPixel(dc, x, y);
      painted.pixels.push_back({GetRValue(c), GetGValue(c), GetBValue(c)});
    }
  ::SelectObject(dc, previous);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  return painted;
}

std::vector<TRgb> PaintedPage(HWND image) {
  const TPainted painted = PaintedClient(image);
  std::vector<TRgb> pixels;
  // A window smaller than the page yields fewer pixels, so comparing with CanvasPixels fails
  // instead of At() throwing.
  for (int y = 0; y < TPageCanvas::kHeight && y < painted.height; ++y)
    for (int x = 0; x < TPageCanvas::kWidth && x < painted.width; ++x) pixels.push_back(painted.At(x, y));
  return pixels;
}

std::vector<TRgb> CanvasPixels(const TPageCanvas& canvas) {
  std::vector<TRgb> pixels;
  for (int y = 0; y < TPageCanvas::kHeight; ++y)
    for (int x = 0; x < TPageCanvas::kWidth; ++x) pixels.push_back(canvas.Pixel(x, y));
  return pixels;
}

RECT RectInParent(HWND window) {
  RECT rect;
  ::GetWindowRect(window, &rect);
  ::MapWindowPoints(HWND_DESKTOP, ::GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}
