#pragma once

#include <string>

#include "os/win32_api.h"

// The window font: 宋体 (SimSun), GB2312, 12 pixels at 96 dots per inch,
// when GDI really gives SimSun. Otherwise a CJK face that has Latin letters
// too, WenQuanYi Micro Hei Mono: asked for 宋体, Wine picks a face without
// Latin letters, and "COM" draws as boxes.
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
