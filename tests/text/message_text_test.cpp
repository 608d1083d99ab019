/*
 * Checks that arguments fill a message's placeholders in order or by number, and that Tr takes the
 * format from an installed lookup where it has one, and otherwise keeps the English.
 */
#include "text/message_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(MessageTextTest, FillsPlaceholdersInOrderOrByNumber) {
  struct Case {
    const char* format;
    std::string filled;
  };
  const Case cases[] = {
      {"cannot write %s: %s", "cannot write zb.ini: Permission denied"},
      {"%2$s，%1$s", "Permission denied，zb.ini"},
      {"100%% of %s", "100% of zb.ini"},
      {"%s %s %s", "zb.ini Permission denied %s"},
      {"%d and %3$s and %0$s", "%d and %3$s and %0$s"},
      {"ends in %", "ends in %"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(FillPlaceholders(c.format, {"zb.ini", "Permission denied"}), c.filled);
  }
}

const char* Shouting(const char* english) {
  return std::strcmp(english, "usage: %s") == 0 ? "USAGE %s" : nullptr;
}

TEST(MessageTextTest, TakesTheInstalledLookupsWordsWhereItHasThem) {
  EXPECT_EQ(Tr("usage: %s", {"orvessa-cli show"}), "usage: orvessa-cli show");
  SetMessageLookup(Shouting);
  EXPECT_EQ(Tr("usage: %s", {"orvessa-cli show"}), "USAGE orvessa-cli show");
  EXPECT_EQ(Tr("standard input"), "standard input");
  // The lookup stays installed until replaced, so it is taken out again; otherwise later Tr calls
  // in this process would still get its words.
  SetMessageLookup(nullptr);
  EXPECT_EQ(Tr("usage: %s", {"x"}), "usage: x");
}

}  // namespace
