/*
 * Checks the conversion of a single roster line to GBK, from UTF-8 and from UTF-16. A table row
 * expects either exact GBK bytes or, where its error is set, an ERosterTextError with exactly that
 * message.
 */
#include "roster/exchange/roster_text.h"

#include <gtest/gtest.h>

namespace {

TEST(RosterText, TakesWhatGbkHoldsAndNamesTheFirstCharacterItLacks) {
  struct Case {
    const char* utf8;
    std::string gbk;
    const char* error;
  };
  // The euro sign as the single byte 0x80 is the form of Windows code page 936.
  const Case cases[] = {
      {"值班  A1", "\xd6\xb5\xb0\xe0  A1", nullptr},
      {"€", "\x80", nullptr},
      {"é·Ａ≤〇", "\xa8\xa6\xa1\xa4\xa3\xc1\xa1\xdc\xa9\x96", nullptr},
      {"", "", nullptr},
      // No look-alike and no "?": each of these is refused.
      {"x¥", "", "'¥' (U+00A5) has no GBK form"},
      {"♥值", "", "'♥' (U+2665) has no GBK form"},
      {"©", "", "'©' (U+00A9) has no GBK form"},
      {"ok😀", "", "'😀' (U+1F600) has no GBK form"},
      {"a\rb", "", "a roster line cannot hold a line break"},
      {"a\nb", "", "a roster line cannot hold a line break"},
      {"caf\xe9", "", "the text is not valid UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    try {
      EXPECT_EQ(RosterLineFromUtf8(c.utf8), c.gbk);
      // Reached only when the conversion returned, so a row with an error set fails here for
      // having been accepted.
      EXPECT_EQ(c.error, nullptr);
    } catch (const ERosterTextError& e) {
      EXPECT_NE(c.error, nullptr) << e.what();
      if (c.error != nullptr) {
        EXPECT_STREQ(e.what(), c.error);
      }
    }
  }
  // UTF-16 from Windows' wide command line may hold a lone surrogate.
  EXPECT_THROW(RosterLineFromUtf16(u"a\xD800"), ERosterTextError);
}

}  // namespace
