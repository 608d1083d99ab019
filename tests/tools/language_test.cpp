/*
 * Runs the tool with the same arguments under different locale settings and compares what it says.
 * SetUp builds the locales inside the test's own directory, and RunInLocale puts the chosen one in
 * front of the command. The LANG=C run is the reference: the Chinese run must match its status,
 * its number of lines and the words KeptWords finds in it. JSON output must instead be identical
 * in every locale tried.
 */
#include <pty.h>
#include <sys/file.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "chinese_text.h"
#include "test_locales.h"

namespace {

// Text after the last newline is dropped: "a\n\nb" gives "a" and an empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// The words a translation must keep: option names, numbers, paths and the
// texts the window shows.
std::vector<std::string> KeptWords(const std::string& english) {
  static const std::regex kKept(
      R"(--[a-z-]+|[A-Za-z0-9_./-]*[./][A-Za-z0-9_./-]+|[0-9]+|Com error|Invalid numeric input|I/O error)");
  std::vector<std::string> words;
  for (std::sregex_iterator i(english.begin(), english.end(), kKept), end; i != end; ++i)
    words.push_back(i->str());
  return words;
}

class LanguageTest : public CliTest {
 protected:
  void SetUp() override {
    // Comes first because it creates dir_, where the locales are built.
    CliTest::SetUp();
    ASSERT_TRUE(MakeTestLocales(dir_ / "locales")) << "localedef failed";
  }
  TRun RunInLocale(const std::string& locale, const std::string& args) const {
    return RunIn(InLocale(dir_ / "locales", locale), args);
  }
};

TEST_F(LanguageTest, SpeaksChineseWhereTheLocaleAsksForIt) {
  // A line another program holds: the test locks it itself.
  int master = -1, slave = -1;
  char held[128];
  // Must come before the table, which copies the name written into held. The slave stays open, and
  // so locked, until every row has run.
  ASSERT_EQ(::openpty(&master, &slave, held, nullptr, nullptr), 0);
  ASSERT_EQ(::flock(slave, LOCK_EX | LOCK_NB), 0);
  struct Case {
    const char* situation;
    std::string args;
    int status;
  };
  // Each row runs four times and its outputs are compared, so a row must not change what its next
  // run prints.
  const Case cases[] = {
      {"a device that is not there", "send --device absent/ttyX --quiet", 1},
      {"an unknown verb", "frob", 2},
      {"a bad --at", "show --at '2027-02-30 10:00:00'", 2},
      {"a settings file in a missing folder", "set --ini nowhere/zb.ini --port 2", 1},
      {"import without --csv", "import", 2},
      {"import of a missing file", "import --csv absent.csv", 1},
      {"a damaged line of the settings file", "show --ini damaged.ini", 1},
      {"help for send", "help send", 0},
      {"a port held by another program", "send --wait 0 --quiet --device " + std::string(held), 1},
      {"a rota that gives a date twice", "show --rota twice.csv --at '2027-01-05 10:00:00'", 1},
      {"a rota row short of its lines", "show --rota short.csv --at '2027-01-05 10:00:00'", 1},
      {"a week's table with a stray quote", "import --csv quote.csv --ini zb.ini", 1},
      {"an upload cut short", "decode short.bin", 1},
      {"serve beyond this machine without a password", "serve --listen 0.0.0.0:0", 2},
      {"help for serve", "help serve", 0},
  };
  // The files differ in what is wrong: a word in place of the second line's number, a date given
  // twice, two lines instead of four, text after a closing quote, and an upload of two bytes.
  WriteFile("damaged.ini", "4\r\nfast\r\n");
  WriteFile("twice.csv", "date,l1,l2,l3,l4\r\n2027-01-04,a,b,c,d\r\n2027-01-04,a,b,c,d\r\n");
  WriteFile("short.csv", "2027-01-04,a,b\r\n");
  WriteFile("quote.csv", "day,l1,l2,l3,l4\r\n1,\"a\"x,b,c,d\r\n");
  WriteFile("short.bin", "\x01\x1b");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    const TRun english = RunInLocale("LANG=C", c.args);
    const TRun chinese = RunInLocale("LANG=zh_CN.UTF-8", c.args);
    EXPECT_EQ(english.status, c.status);
    EXPECT_EQ(chinese.status, c.status);
    // Both streams are joined, so the checks cover results and error messages alike.
    const std::string englishText = english.out + english.err;
    const std::string chineseText = chinese.out + chinese.err;
    EXPECT_FALSE(HasChinese(englishText)) << englishText;
    // Fatal, so a differing line count ends the whole test, not just this row.
    ASSERT_EQ(Lines(chineseText).size(), Lines(englishText).size()) << chineseText;
    for (const std::string& line : Lines(chineseText)) {
      // The usage's lines are the verbs' syntax, the same in every language.
      if (line.rfind("  orvessa-cli ", 0) == 0) continue;
      EXPECT_TRUE(HasChinese(line)) << line;
    }
    // Only presence is checked, not order, since a translation may place the words differently.
    for (const std::string& word : KeptWords(englishText))
      EXPECT_NE(chineseText.find(word), std::string::npos) << word << " missing from\n" << chineseText;
    // LANGUAGE counts where the locale is not C, as gettext has it.
    const TRun preferred = RunInLocale("LANGUAGE=zh_CN:en LANG=en_US.UTF-8", c.args);
    EXPECT_EQ(preferred.status, c.status);
    EXPECT_EQ(preferred.out + preferred.err, chineseText);
    // With LANG=C the same LANGUAGE list must have no effect.
    const TRun plainC = RunInLocale("LANGUAGE=zh_CN:en LANG=C", c.args);
    EXPECT_EQ(plainC.out + plainC.err, englishText);
  }
  ::close(slave);
  ::close(master);
}

TEST_F(LanguageTest, MachineOutputIsTheSameInEveryLanguage) {
  WriteSettings("2\r\n1\r\n");
  const TRun english = RunInLocale("LANG=C", "show --json");
  ASSERT_EQ(english.status, 0) << english.err;
  // The second setting reaches Chinese through LANGUAGE alone, under an English locale.
  for (const char* locale : {"LANG=zh_CN.UTF-8", "LANGUAGE=zh_CN:en LANG=en_US.UTF-8"}) {
    SCOPED_TRACE(locale);
    const TRun run = RunInLocale(locale, "show --json");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, english.out);
    EXPECT_EQ(run.err, "");
  }
}

}  // namespace
