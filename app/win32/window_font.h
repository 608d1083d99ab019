#pragma once

#include <string>

#include "os/win32_api.h"

// The window font (kWindowFontFace, GB2312, kWindowFontPixels at kDesignDpi)
// when GDI really gives SimSun. Otherwise the fallback face, which has Latin
// letters too: asked for 宋体, Wine picks a face without Latin letters, and
// "COM" draws as boxes.
struct TWindowFont {
  HFONT font = nullptr;  // owned by the caller: DeleteObject
  std::wstring face;     // the face GDI selected
  int pixels = 0;        // the em's height on the screen
};

// The window font for a screen of `dpi` dots per inch.
TWindowFont CreateWindowFont(int dpi);

// What the window font measures on the screen over its designed 12 pixels:
// the factor window and controls are scaled by.
double WindowFontScale(const TWindowFont& font);
