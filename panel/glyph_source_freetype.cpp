// Glyphs from FreeType, monochrome, and the page font found through fontconfig.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <string_view>

#include "panel/glyph_source.h"
#include "panel/page_font_error.h"
#include "text/message_text.h"

namespace {

constexpr int kPixelsPerEm = 16;

class TFreeTypeGlyphs final : public TGlyphSource {
 public:
  explicit TFreeTypeGlyphs(const std::string& path, int faceIndex) : path_(path) {
    if (FT_Init_FreeType(&library_) != 0) throw EPageFontError(Tr("Cannot start FreeType"));
    if (FT_New_Face(library_, path.c_str(), faceIndex, &face_) != 0) {
      FT_Done_FreeType(library_);
      throw EPageFontError(Tr(kCannotLoadPageFont, {path}));
    }
    if (FT_Set_Pixel_Sizes(face_, 0, kPixelsPerEm) != 0) {
      FT_Done_Face(face_);
      FT_Done_FreeType(library_);
      throw EPageFontError(Tr("The page font %s has no 16-pixel size", {path}));
    }
  }
  ~TFreeTypeGlyphs() override {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }

  TGlyphBitmap Render(char32_t codePoint) override {
    TGlyphBitmap out;
    const FT_UInt index = FT_Get_Char_Index(face_, codePoint);
    // FT_LOAD_TARGET_MONO: hinted for one-bit output; embedded bitmaps (as in
    // SimSun) are taken when the face has them at this size.
    if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0 ||
        FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_MONO) != 0)
      return out;
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    for (int y = 0; y < out.height; ++y) {
      const unsigned char* row = bm.buffer + y * bm.pitch;
      for (int x = 0; x < out.width; ++x) {
        const bool ink =
            bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7))) & 1 : row[x] >= 128;
        out.pixels[y * out.width + x] = ink ? 1 : 0;
      }
    }
    return out;
  }

  std::string Name() const override { return path_; }

 private:
  std::string path_;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

struct TFontFile {
  std::string path;
  int index = 0;
};

// The installed font of one of the given families, or an empty path.
// fontconfig answers every query with its best match, so the family it
// found is checked: a substitute would draw with the wrong metrics.
TFontFile FindFamily(std::initializer_list<std::string_view> families, std::string_view fileSuffix) {
  TFontFile found;
  // The process's one configuration, which a window toolkit has often loaded
  // already: loading a private one costs a second parse of every file.
  if (!FcInit()) return found;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  for (int i = 0; fonts && i < fonts->nfont && found.path.empty(); ++i) {
    FcPattern* font = fonts->fonts[i];
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
    std::string_view path(reinterpret_cast<const char*>(file));
    if (!fileSuffix.empty() && !path.ends_with(fileSuffix)) continue;
    FcChar8* family = nullptr;
    for (int f = 0; FcPatternGetString(font, FC_FAMILY, f, &family) == FcResultMatch; ++f) {
      const std::string_view name(reinterpret_cast<const char*>(family));
      if (std::find(families.begin(), families.end(), name) == families.end()) continue;
      int index = 0;
      FcPatternGetInteger(font, FC_INDEX, 0, &index);
      found = {std::string(path), index};
      break;
    }
  }
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

}  // namespace

std::unique_ptr<TGlyphSource> OpenUnifontGlyphSource() {
  const TFontFile file = FindFamily({"Unifont"}, "/unifont.otf");
  if (file.path.empty())
    throw EPageFontError(Tr("No page font: install GNU Unifont (Debian package fonts-unifont)"));
  return std::make_unique<TFreeTypeGlyphs>(file.path, file.index);
}

std::unique_ptr<TGlyphSource> OpenPageGlyphSource() {
  const TFontFile file = FindFamily({"SimSun", "宋体", "NSimSun", "新宋体"}, "");
  if (file.path.empty()) return OpenUnifontGlyphSource();
  return std::make_unique<TFreeTypeGlyphs>(file.path, file.index);
}
