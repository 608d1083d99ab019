/*
 * Chooses the window font by asking GDI for a face, measuring what it really selected, and taking
 * the fallback face if that is not the one wanted. The measured height then gives the layout's
 * scale.
 */
#include "app/win32/window_font.h"

#include "app/presenter/form1_layout.h"
#include "app/win32/wide_text.h"

namespace {

HFONT CreateFace(std::u16string_view face, int pixels) {
  LOGFONTW lf{};
  // Negative asks for the em height, the same quantity Measure computes, not the cell height.
  lf.lfHeight = -pixels;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = GB2312_CHARSET;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH;
  // One unit stays zero from the initialiser, so the name is always terminated.
  Wide(face).copy(lf.lfFaceName, LF_FACESIZE - 1);
  return ::CreateFontIndirectW(&lf);
}

// The face GDI selects for `font`, and the em's height in pixels.
std::wstring Measure(HFONT font, int& pixels) {
  HDC dc = ::GetDC(nullptr);
  HGDIOBJ previous = ::SelectObject(dc, font);
  wchar_t face[LF_FACESIZE] = {};
  ::GetTextFaceW(dc, LF_FACESIZE, face);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  pixels = metrics.tmHeight - metrics.tmInternalLeading;
  ::SelectObject(dc, previous);
  ::ReleaseDC(nullptr, dc);
  return face;
}

}  // namespace

TWindowFont CreateWindowFont(int dpi) {
  const int pixels = ::MulDiv(kWindowFontPixels, dpi, kDesignDpi);
  TWindowFont chosen;
  chosen.font = CreateFace(kWindowFontChineseFace, pixels);
  chosen.face = Measure(chosen.font, chosen.pixels);
  // GDI can report the same face under either of its names.
  if (chosen.face == Wide(kWindowFontFace) || chosen.face == Wide(kWindowFontChineseFace)) return chosen;
  ::DeleteObject(chosen.font);
  chosen.font = CreateFace(kWindowFontFallbackFace, pixels);
  chosen.face = Measure(chosen.font, chosen.pixels);
  return chosen;
}

double WindowFontScale(const TWindowFont& font) {
  // A measured 18 over the designed 12 gives 1.5.
  return font.pixels > 0 ? static_cast<double>(font.pixels) / kWindowFontPixels : 1.0;
}
