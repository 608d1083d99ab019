/*
 * Checks that AppendUtf16 adds one code point after what a string already holds, as a single unit
 * or as a surrogate pair.
 */
#include "text/utf16.h"

#include <gtest/gtest.h>

TEST(AppendUtf16, OneUnitUpToFfffAndASurrogatePairAbove) {
  // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D and its lower ten, 0x200,
  // give DE00.
  const struct {
    char32_t codePoint;
    std::u16string units;
  } cases[] = {
      {U'A', u"A"},
      {U'\u503c', u"\u503c"},                     // 值
      {U'\uFFFF', std::u16string(1, u'\uFFFF')},  // the last single unit
      {U'\U00010000', {char16_t(0xD800), char16_t(0xDC00)}},
      {U'\U0001F600', {char16_t(0xD83D), char16_t(0xDE00)}},
      {U'\U0010FFFF', {char16_t(0xDBFF), char16_t(0xDFFF)}},
  };
  for (const auto& c : cases) {
    std::u16string out = u"x";
    AppendUtf16(out, c.codePoint);
    EXPECT_EQ(out, u"x" + c.units) << std::hex << static_cast<unsigned>(c.codePoint);
  }
}
