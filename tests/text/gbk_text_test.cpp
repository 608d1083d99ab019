#include "text/gbk_text.h"

#include <gtest/gtest.h>

#include <vector>

TEST(GbkText, DecodesOneCharacterAndNeverReadsPastTheEnd) {
  struct Case {
    std::vector<unsigned char> bytes;
    char32_t codePoint;
    int length;
  };
  const Case cases[] = {
      {{0x41, 0xD6}, U'A', 1},
      {{0xD6, 0xB5}, U'值', 2},
      {{0xD6}, 0, 0},                // lead byte cut off at the end
      {{0x81, 0x30}, 0, 0},          // lead byte followed by a byte that is no trail byte
      {{0xA1, 0x7F}, 0, 0},          // 0x7F is no trail byte
      {{0xFF, 0x41}, U'\uF8F5', 1},  // code page 936 maps 0xFF alone, to private use
      {{0x80, 0x41}, U'\u20AC', 1},  // code page 936 has the euro sign as one byte
      {{}, 0, 0},
  };
  for (const Case& c : cases) {
    // An exactly sized heap copy, so a read past the end is a real overrun.
    std::vector<unsigned char> exact(c.bytes);
    const TGbkChar ch = DecodeGbkChar(exact.data(), exact.size());
    EXPECT_EQ(ch.length, c.length) << testing::PrintToString(c.bytes);
    if (c.length) {
      EXPECT_EQ(ch.codePoint, c.codePoint) << testing::PrintToString(c.bytes);
    }
  }
}

TEST(GbkText, RoundTripsChineseText) {
  const std::u16string text = u"值班领导  周某甲 09:05 星期日";
  const std::string gbk = Utf16ToGbk(text);
  EXPECT_EQ(gbk.substr(0, 4), "\xd6\xb5\xb0\xe0");
  EXPECT_EQ(GbkToUtf16(gbk), text);
}

TEST(GbkText, InvalidBytesBecomeReplacementCharacters) {
  EXPECT_EQ(GbkToUtf16("\xa1"
                       "0"),
            u"\uFFFD"
            u"0");
  EXPECT_EQ(GbkToUtf16("A\xd6"), u"A\uFFFD");
  EXPECT_EQ(GbkToUtf16("\x81"
                       "0"),
            u"\uFFFD"
            u"0");
}

TEST(GbkText, CharactersOutsideGbkBecomeQuestionMarks) {
  EXPECT_EQ(Utf16ToGbk(u"a\U0001F600b"), "a?b");  // one "?" for a surrogate pair
  EXPECT_EQ(Utf16ToGbk(u"\u0E01\u0E02"), "??");   // Thai
  EXPECT_EQ(Utf16ToGbk(u"a\u00ADb"), "a?b");      // a soft hyphen, which ICU would drop
  EXPECT_EQ(Utf16ToGbk(u""), "");
}
