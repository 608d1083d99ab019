// Glyphs drawn by GDI, monochrome: SimSun when installed, otherwise GNU
// Unifont from unifont.otf beside the executable, loaded for this process only.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "panel/glyph_source_gdi.h"
#include "panel/page_font_error.h"
#include "text/wide_path_win32.h"
#include "text/utf16.h"
#include "text/message_text.h"

namespace {

constexpr int kPixelsPerEm = 16;
// Each glyph is drawn alone into a box this size, pen at (kPenX, kBaselineY):
// room for any 16-pixel glyph and what it may reach left or below.
constexpr int kBox = 64;
constexpr int kPenX = 16;
constexpr int kBaselineY = 40;

const wchar_t kSimSunLocal[] = L"\u5b8b\u4f53";  // 宋体
const wchar_t kSimSun[] = L"SimSun";

struct TSelectedFace {
  std::wstring face;
  int charset = -1;
};

// The face GDI really uses for `font`: asked for a face it lacks, or one
// without the GB2312 character set, it quietly picks another font.
TSelectedFace SelectedFace(HFONT font) {
  TSelectedFace selected;
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ previous = ::SelectObject(dc, font);
  wchar_t face[LF_FACESIZE] = {};
  if (::GetTextFaceW(dc, LF_FACESIZE, face) > 0) selected.face = face;
  selected.charset = ::GetTextCharset(dc);
  ::SelectObject(dc, previous);
  ::DeleteDC(dc);
  return selected;
}

// The page font's face: height -16 (the em, without internal leading),
// regular, GB2312, never smoothed. nullptr unless GDI selects that face
// under one of the `accepted` names with the GB2312 character set.
HFONT OpenPageFace(const std::wstring& face, const std::vector<std::wstring>& accepted,
                   TSelectedFace& selected) {
  LOGFONTW lf{};
  lf.lfHeight = -kPixelsPerEm;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = GB2312_CHARSET;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = NONANTIALIASED_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH;
  face.copy(lf.lfFaceName, LF_FACESIZE - 1);
  HFONT font = ::CreateFontIndirectW(&lf);
  if (!font) return nullptr;
  selected = SelectedFace(font);
  for (const std::wstring& name : accepted) {
    if (selected.face == name && selected.charset == GB2312_CHARSET) return font;
  }
  ::DeleteObject(font);
  return nullptr;
}

class TGdiGlyphs final : public TGlyphSource {
 public:
  // Takes over `font`, and the private font file when one is named.
  TGdiGlyphs(HFONT font, std::string name, std::wstring privateFile)
      : font_(font), name_(std::move(name)), privateFile_(std::move(privateFile)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kBox;
    info.bmiHeader.biHeight = -kBox;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = ::CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bitmap_ = dc_ ? ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (!bitmap_) {
      Release();
      throw EPageFontError(Tr("Cannot make a bitmap for the page font"));
    }
    bits_ = static_cast<std::uint32_t*>(bits);
    previousBitmap_ = ::SelectObject(dc_, bitmap_);
    previousFont_ = ::SelectObject(dc_, font_);
    ::SetTextColor(dc_, RGB(255, 255, 255));
    ::SetBkMode(dc_, TRANSPARENT);
    ::SetTextAlign(dc_, TA_LEFT | TA_BASELINE | TA_NOUPDATECP);
  }
  ~TGdiGlyphs() override { Release(); }
  TGdiGlyphs(const TGdiGlyphs&) = delete;
  TGdiGlyphs& operator=(const TGdiGlyphs&) = delete;

  TGlyphBitmap Render(char32_t codePoint) override {
    std::u16string units;
    AppendUtf16(units, codePoint);
    const std::wstring text(units.begin(), units.end());
    std::memset(bits_, 0, sizeof(std::uint32_t) * kBox * kBox);
    ::ExtTextOutW(dc_, kPenX, kBaselineY, 0, nullptr, text.data(), static_cast<UINT>(text.size()), nullptr);
    ::GdiFlush();  // the bits are only complete once GDI has drawn

    int left = kBox, top = kBox, right = -1, bottom = -1;
    for (int y = 0; y < kBox; ++y)
      for (int x = 0; x < kBox; ++x)
        if (Ink(x, y)) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    TGlyphBitmap out;
    if (right < 0) return out;
    out.left = left - kPenX;
    out.top = kBaselineY - top;
    out.width = right - left + 1;
    out.height = bottom - top + 1;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x) out.pixels[y * out.width + x] = Ink(left + x, top + y);
    return out;
  }

  std::string Name() const override { return name_; }

 private:
  bool Ink(int x, int y) const { return (bits_[y * kBox + x] & 0xFFFFFF) != 0; }

  void Release() {
    if (dc_) {
      if (previousFont_) ::SelectObject(dc_, previousFont_);
      if (previousBitmap_) ::SelectObject(dc_, previousBitmap_);
      ::DeleteDC(dc_);
    }
    if (bitmap_) ::DeleteObject(bitmap_);
    ::DeleteObject(font_);
    if (!privateFile_.empty()) ::RemoveFontResourceExW(privateFile_.c_str(), FR_PRIVATE, nullptr);
  }

  HFONT font_;
  std::string name_;
  std::wstring privateFile_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previousBitmap_ = nullptr;
  HGDIOBJ previousFont_ = nullptr;
  std::uint32_t* bits_ = nullptr;
};

std::vector<unsigned char> ReadWholeFile(const std::wstring& path) {
  std::vector<unsigned char> bytes;
  std::FILE* f = ::_wfopen(path.c_str(), L"rb");
  if (!f) return bytes;
  unsigned char chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
    bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(f);
  return bytes;
}

// The family names a font file gives GDI (the Windows entries of its name
// table, name 1), US English first. Empty when the file is no font; a
// collection answers for its first font.
std::vector<std::wstring> FamilyNames(const std::vector<unsigned char>& file) {
  auto u16 = [&](std::size_t at) -> unsigned {
    return at + 2 <= file.size() ? (file[at] << 8) | file[at + 1] : 0;
  };
  auto u32 = [&](std::size_t at) -> std::size_t { return (std::size_t{u16(at)} << 16) | u16(at + 2); };
  std::vector<std::wstring> names;
  const std::size_t font = file.size() >= 16 && std::memcmp(file.data(), "ttcf", 4) == 0 ? u32(12) : 0;
  std::size_t table = 0;
  for (unsigned i = 0, tables = u16(font + 4); i < tables && table == 0; ++i) {
    const std::size_t record = font + 12 + 16 * i;
    if (record + 16 <= file.size() && std::memcmp(&file[record], "name", 4) == 0) table = u32(record + 8);
  }
  if (table == 0) return names;
  const std::size_t strings = table + u16(table + 4);
  for (unsigned i = 0, count = u16(table + 2); i < count; ++i) {
    const std::size_t r = table + 6 + 12 * i;
    if (u16(r) != 3 || u16(r + 6) != 1) continue;  // Windows platform, family name
    const std::size_t at = strings + u16(r + 10), length = u16(r + 8);
    if (at + length > file.size()) continue;
    std::wstring name;
    for (std::size_t c = 0; c + 1 < length; c += 2) name.push_back(static_cast<wchar_t>(u16(at + c)));
    if (u16(r + 4) == 0x0409)
      names.insert(names.begin(), name);
    else
      names.push_back(name);
  }
  return names;
}

std::unique_ptr<TGlyphSource> OpenFontFile(const std::wstring& path) {
  const std::string shown = NarrowPath(path);
  const std::vector<std::wstring> families = FamilyNames(ReadWholeFile(path));
  if (families.empty() || ::AddFontResourceExW(path.c_str(), FR_PRIVATE, nullptr) == 0)
    throw EPageFontError(Tr(kCannotLoadPageFont, {shown}));
  TSelectedFace selected;
  HFONT font = OpenPageFace(families.front(), families, selected);
  if (!font) {
    ::RemoveFontResourceExW(path.c_str(), FR_PRIVATE, nullptr);
    throw EPageFontError(Tr("The page font %s did not load: GDI chose %s with character set %s",
                            {shown, NarrowPath(selected.face), std::to_string(selected.charset)}));
  }
  return std::make_unique<TGdiGlyphs>(font, shown, path);
}

std::wstring ExecutableDirectory() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

}  // namespace

std::unique_ptr<TGlyphSource> OpenGlyphSourceFile(const std::string& path) {
  return OpenFontFile(WidePath(path));
}

std::unique_ptr<TGlyphSource> OpenUnifontGlyphSource() {
  const std::wstring path = ExecutableDirectory() + L"unifont.otf";
  if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
    throw EPageFontError(
        Tr("No page font: put unifont.otf (GNU Unifont) beside the program, as %s", {NarrowPath(path)}));
  return OpenFontFile(path);
}

std::unique_ptr<TGlyphSource> OpenPageGlyphSource() {
  TSelectedFace selected;
  HFONT font = OpenPageFace(kSimSunLocal, {kSimSunLocal, kSimSun}, selected);
  if (!font) return OpenUnifontGlyphSource();
  return std::make_unique<TGdiGlyphs>(font, NarrowPath(kSimSun), std::wstring());
}
