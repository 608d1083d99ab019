/*
 * Feeds option-file text to OptionWords and compares the words it returns, or the EUsageError it
 * throws, with tables of expected results. The home directory and file name are passed in as plain
 * arguments, so the results depend on neither the environment nor a real file.
 */
#include "tools/orvessa-cli/option_words.h"

#include <gtest/gtest.h>

#include "tools/orvessa-cli/cli_args.h"

namespace {

using TWords = std::vector<std::string>;

TEST(OptionWords, SplitsAtBlanksAndLinesWithQuotesCommentsAndHome) {
  struct Case {
    const char* text;
    TWords words;
  };
  // Quotes group characters without ending a word, so '/srv/it''s here' joins two quoted pieces
  // into /srv/its here, while '' alone still yields an empty word.
  const Case cases[] = {
      {"", {}},
      {"--rota ~/值班表.csv --device /dev/com2\n", {"--rota", "/home/u/值班表.csv", "--device", "/dev/com2"}},
      {"\xEF\xBB\xBF--quiet\r\n\t--wait  30\r\n", {"--quiet", "--wait", "30"}},
      {"# the panel on the second floor\n--device /dev/com2 # its adapter\n", {"--device", "/dev/com2"}},
      {"--rota \"/srv/duty plans/rota.csv\"", {"--rota", "/srv/duty plans/rota.csv"}},
      {"--rota '/srv/it''s here'", {"--rota", "/srv/its here"}},
      {"--rota \"a # b\" x#y", {"--rota", "a # b", "x#y"}},
      // Nothing a shell would do: no variables, no commands, no globbing.
      {"--rota $(rm -rf ~) `id` $HOME *.csv;ls",
       {"--rota", "$(rm", "-rf", "~)", "`id`", "$HOME", "*.csv;ls"}},
      {"~ ~user a~/b C:\\duty\\rota.csv", {"/home/u", "~user", "a~/b", "C:\\duty\\rota.csv"}},
      {"'' x", {"", "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(OptionWords(c.text, "/home/u", "send.conf"), c.words);
  }
  // With an empty home, the tilde stays as written rather than turning the path into /rota.csv.
  EXPECT_EQ(OptionWords("~/rota.csv", "", "send.conf"), TWords{"~/rota.csv"});
}

TEST(OptionWords, QuoteNeverClosedNamesTheFileAndItsLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"--quiet\n--rota \"a.csv\n--wait 5\n", "send.conf line 2: a double quote is never closed"},
      {"--rota 'a\nb' --device 'x\n", "send.conf line 2: a single quote is never closed"},
  };
  for (const Case& c : cases) {
    try {
      OptionWords(c.text, "/home/u", "send.conf");
      ADD_FAILURE() << c.text;
    } catch (const EUsageError& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

}  // namespace
