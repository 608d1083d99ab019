// The GDI page font: what it refuses, and the private Unifont that several
// sources share.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "panel/glyph_source.h"
#include "panel/page_font_error.h"

namespace {

TEST(GdiGlyphSource, WhatIsNoFontIsRefused) {
  const std::string text = (std::filesystem::temp_directory_path() / "orvessa-not-a-font.otf").string();
  std::ofstream(text, std::ios::binary) << "OTTO but no tables";
  for (const std::string& path : {text, text + ".missing"}) {
    try {
      OpenGlyphSourceFile(path);
      ADD_FAILURE() << path << " opened";
    } catch (const EPageFontError& e) {
      EXPECT_EQ(e.what(), "Cannot load the page font " + path);
    }
  }
  std::remove(text.c_str());
}

// Closing one source must not take the font away from another.
TEST(GdiGlyphSource, UnifontStaysWhileAnySourceUsesIt) {
  auto first = OpenUnifontGlyphSource();
  auto second = OpenUnifontGlyphSource();
  EXPECT_TRUE(second->Name().ends_with("\\unifont.otf")) << second->Name();
  const TGlyphBitmap before = second->Render(U'\u503C');
  ASSERT_GT(before.width, 8);
  first.reset();
  const TGlyphBitmap after = second->Render(U'\u503C');
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.pixels, before.pixels);
}

}  // namespace
