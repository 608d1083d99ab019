// The GDI page font: what it refuses, and the private Unifont that several
// sources share.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "panel/glyph_source_gdi.h"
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

std::string ExecutableDirectory() {
  char path[MAX_PATH];
  const DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string exe(path, n);
  return exe.substr(0, exe.find_last_of('\\') + 1);
}

// GDI answers a face it cannot give with another font, here one that has the
// character set: the face itself must be checked.
TEST(GdiGlyphSource, AFontWithoutGb2312IsRefused) {
  const std::string path = ExecutableDirectory() + "latin-only.ttf";
  try {
    OpenGlyphSourceFile(path);
    ADD_FAILURE() << path << " opened";
  } catch (const EPageFontError& e) {
    const std::string expected = "The page font " + path + " did not load: GDI chose ";
    EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected) << e.what();
  }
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
