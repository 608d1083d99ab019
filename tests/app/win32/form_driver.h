#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/win32/Unit1.h"
#include "panel/page_canvas.h"

// Drives a TForm1 in this process as the operator's input would: messages
// posted to its controls and handed through the form's own message pump.
// The error box is recorded instead of shown. Each driver has a directory
// of its own, named after the test, that holds its zhiban.ini.
class TFormDriver {
 public:
  struct TErrorBox {
    std::u16string caption;
    std::u16string text;
    bool ownerIsApplication = false;  // shown before the form, over the application window
    bool formVisible = false;
    UINT icon = 0;  // MB_ICONSTOP, MB_ICONINFORMATION
  };

  explicit TFormDriver(const std::string& name);

  // The settings file the form will use, as bytes (GBK, CR LF).
  std::string SettingsPath() const { return dir_ + "\\zhiban.ini"; }
  void WriteSettings(const std::string& bytes) const;
  std::string ReadSettings() const;

  // Creates the form (running FormCreate) with `services`, and shows it.
  // With `systemBox` the error box is the real one, not recorded.
  TForm1& Open(TUploadServices services = SystemUploadServices(), bool systemBox = false);
  TForm1& Form() { return *form_; }

  // Hands every waiting message of this thread to the form's pump.
  void Pump();
  // Posts `message` to `window` and pumps.
  void Post(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  const std::vector<TErrorBox>& ErrorBoxes() const { return *boxes_; }

 private:
  std::string dir_;
  std::shared_ptr<std::vector<TErrorBox>> boxes_ = std::make_shared<std::vector<TErrorBox>>();
  std::unique_ptr<TForm1> form_;
};

// What a window paints into its client area, through WM_PRINTCLIENT.
struct TPainted {
  int width = 0;
  int height = 0;
  std::vector<TRgb> pixels;  // row 0 first
  TRgb At(int x, int y) const { return pixels.at(y * width + x); }
};
TPainted PaintedClient(HWND window);
// The pixels Image1 paints of its top-left 128 x 144 (the page's size).
std::vector<TRgb> PaintedPage(HWND image);
std::vector<TRgb> CanvasPixels(const TPageCanvas& canvas);

// A window's place in its parent's client area, and its size.
RECT RectInParent(HWND window);
