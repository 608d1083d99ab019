/*
 * Feeds command-line text in several encodings to RosterLineInCodeset and compares either the GBK
 * bytes it returns or the message of the ERosterTextError it throws. The error pointer of a row
 * picks the outcome: null means the conversion must succeed.
 */
#include "tools/orvessa-cli/argument_text.h"

#include <gtest/gtest.h>

#include "tools/orvessa-cli/roster_text.h"

namespace {

TEST(ArgumentText, ReadsTheLocalesEncodingAndTakesTheCLocaleForUtf8) {
  struct Case {
    const char* codeset;
    std::string text;
    std::string gbk;
    const char* error;
  };
  // A codeset name that is not known is read as UTF-8, like the C locale's.
  const Case cases[] = {
      {"UTF-8", "值班 1", "\xd6\xb5\xb0\xe0 1", nullptr},
      {"ANSI_X3.4-1968", "值班", "\xd6\xb5\xb0\xe0", nullptr},  // the C locale, as under cron
      {"GBK", "\xd6\xb5\xb0\xe0", "\xd6\xb5\xb0\xe0", nullptr},
      {"ISO-8859-1", "caf\xe9", "caf\xa8\xa6", nullptr},
      {"NO-SUCH-CODESET", "值", "\xd6\xb5", nullptr},
      {"GBK", "\x81 ", "", "the text is not valid GBK"},
      {"ISO-8859-1", "\xa5", "", "'¥' (U+00A5) has no GBK form"},
      {"UTF-8", "caf\xe9", "", "the text is not valid UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.codeset) + " " + c.text);
    try {
      EXPECT_EQ(RosterLineInCodeset(c.text, c.codeset), c.gbk);
      // Reached only when nothing was thrown, so a row that expects an error fails here.
      EXPECT_EQ(c.error, nullptr);
    } catch (const ERosterTextError& e) {
      ASSERT_NE(c.error, nullptr) << e.what();
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

}  // namespace
