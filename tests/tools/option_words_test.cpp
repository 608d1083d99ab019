/*
 * Checks how the text of an options file is cut into words, each with the line it starts on, and
 * how a quote left open is reported. Both tests run a table of texts through OptionWords, with a
 * fixed home directory and file name; the first splits the result into texts and line numbers to
 * compare each with its own list.
 */
#include "tools/orvessa-cli/option_words.h"

#include <gtest/gtest.h>

#include "tools/orvessa-cli/cli_args.h"

namespace {

using TWords = std::vector<std::string>;

TWords Texts(const std::vector<TOptionWord>& words) {
  TWords texts;
  for (const TOptionWord& w : words) texts.push_back(w.text);
  return texts;
}

std::vector<int> Lines(const std::vector<TOptionWord>& words) {
  std::vector<int> lines;
  for (const TOptionWord& w : words) lines.push_back(w.line);
  return lines;
}

TEST(OptionWords, SplitsAtBlanksAndLinesWithQuotesCommentsAndHome) {
  struct Case {
    const char* text;
    TWords words;
    std::vector<int> lines;  // where each word starts
  };
  // Adjacent quoted pieces join into one word, so 'it''s' gives its, and # opens a comment only
  // where a word could start: x#y stays whole. A leading UTF-8 byte order mark is dropped.
  const Case cases[] = {
      {"", {}, {}},
      {"--rota ~/值班表.csv --device /dev/com2\n",
       {"--rota", "/home/u/值班表.csv", "--device", "/dev/com2"},
       {1, 1, 1, 1}},
      {"\xEF\xBB\xBF--quiet\r\n\t--wait  30\r\n", {"--quiet", "--wait", "30"}, {1, 2, 2}},
      {"# the panel on the second floor\n--device /dev/com2 # its adapter\n",
       {"--device", "/dev/com2"},
       {2, 2}},
      {"--rota \"/srv/duty plans/rota.csv\"", {"--rota", "/srv/duty plans/rota.csv"}, {1, 1}},
      {"--rota '/srv/it''s here'", {"--rota", "/srv/its here"}, {1, 1}},
      {"--rota \"a # b\" x#y", {"--rota", "a # b", "x#y"}, {1, 1, 1}},
      // Nothing a shell would do: no variables, no commands, no globbing.
      {"--rota $(rm -rf ~) `id` $HOME *.csv;ls",
       {"--rota", "$(rm", "-rf", "~)", "`id`", "$HOME", "*.csv;ls"},
       {1, 1, 1, 1, 1, 1, 1}},
      {"~ ~user a~/b C:\\duty\\rota.csv", {"/home/u", "~user", "a~/b", "C:\\duty\\rota.csv"}, {1, 1, 1, 1}},
      {"'' x", {"", "x"}, {1, 1}},
      // A word is placed where it starts, a line break in its quotes counted after it.
      {"\n\n--rota 'a\nb' --log\n\n# c\n--quiet", {"--rota", "a\nb", "--log", "--quiet"}, {3, 3, 4, 7}},
  };
  for (const Case& c : cases) {
    // Names the failing text, since the comparisons below show only words or numbers.
    SCOPED_TRACE(c.text);
    const std::vector<TOptionWord> words = OptionWords(c.text, "/home/u", "send.conf");
    EXPECT_EQ(Texts(words), c.words);
    EXPECT_EQ(Lines(words), c.lines);
  }
  // With an empty home the tilde stays as written; the table cannot show this, as its loop always
  // passes /home/u.
  EXPECT_EQ(Texts(OptionWords("~/rota.csv", "", "send.conf")), TWords{"~/rota.csv"});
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
      // Reached only when nothing was thrown; the loop still goes on to the next text.
      ADD_FAILURE() << c.text;
    } catch (const EUsageError& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

}  // namespace
