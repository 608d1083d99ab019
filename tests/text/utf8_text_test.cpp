/*
 * Converts text between UTF-8 and UTF-16 and expects U+FFFD wherever the input is malformed.
 */
#include "text/utf8_text.h"

#include <gtest/gtest.h>

TEST(Utf8Text, ConvertsBothWaysAndReplacesMalformedInput) {
  EXPECT_EQ(Utf16ToUtf8(u"值A\U0001F600"), "值A\U0001F600");
  EXPECT_EQ(Utf8ToUtf16("值A\U0001F600"), u"值A\U0001F600");
  EXPECT_EQ(Utf8ToUtf16("a\xe5\x80"), u"a\uFFFD\uFFFD");  // cut-off sequence
  EXPECT_EQ(Utf8ToUtf16("\xc0\xaf"), u"\uFFFD\uFFFD");    // overlong "/"
  // A surrogate without its partner has no UTF-8 form; these three bytes are U+FFFD.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xef\xbf\xbd");
}
