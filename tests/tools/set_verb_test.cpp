// orvessa-cli set: one field of the settings file changed, the rest kept.
#include "cli_fixture.h"

namespace {

// A settings file as the program writes it: port, speed choice, 28 lines.
std::string Ini(int port, int speedChoice, const std::vector<std::pair<int, std::string>>& changed = {}) {
  std::vector<std::string> lines(28);
  for (int i = 0; i < 28; ++i) lines[i] = "line " + std::to_string(i + 1);
  for (const auto& [index, text] : changed) lines[index] = text;
  // CR LF ends the last line too. The tests compare the file byte for byte, so a changed line
  // ending fails them just as a changed value does.
  std::string ini = std::to_string(port) + "\r\n" + std::to_string(speedChoice) + "\r\n";
  for (const std::string& l : lines) ini += l + "\r\n";
  return ini;
}

using SetVerbTest = CliTest;

// The whole file is compared after each case: a success may change only the fields it names, and a
// refusal may not change a byte.
TEST_F(SetVerbTest, ChangesOneFieldOrRefusesAndLeavesTheFileAlone) {
  const std::string before = Ini(3, 0);
  struct Case {
    std::string args;
    int status;
    std::string err;
    std::string after;
  };
  // Cases with status 2 expect this after their message; cases with status 1, where the text
  // itself is refused, expect the message alone.
  const std::string usage =
      "usage: orvessa-cli set [--ini PATH] [--day 1..7 --line 1..4 TEXT] [--port 1..9] [--speed "
      "57600|115200]\n";
  // A shell has to split these arguments: its quotes keep the two blanks inside a text, and printf
  // makes bytes that cannot stand in the source as they are. Octal 351 is 0xE9, which opens a
  // three-byte UTF-8 sequence that never comes, so the text is invalid. A speed is stored as its
  // place in the list, so 115200 becomes 1.
  const Case cases[] = {
      // Day 2 line 3 is roster line 6 (from 0); 夜班  张三 in GBK.
      {"--day 2 --line 3 '夜班  张三'", 0, "", Ini(3, 0, {{6, "\xd2\xb9\xb0\xe0  \xd5\xc5\xc8\xfd"}})},
      {"--day 7 --line 4 'Duty, \"A\"'", 0, "", Ini(3, 0, {{27, "Duty, \"A\""}})},
      {"--day 1 --line 1 ''", 0, "", Ini(3, 0, {{0, ""}})},
      {"--port 9", 0, "", Ini(9, 0)},
      {"--port 1 --speed 115200", 0, "", Ini(1, 1)},
      {"--port 0", 2, "orvessa-cli set: --port must be a number from 1 to 9, not '0'\n" + usage, before},
      {"--port 10", 2, "orvessa-cli set: --port must be a number from 1 to 9, not '10'\n" + usage, before},
      {"--day 8 --line 1 x", 2, "orvessa-cli set: --day must be a number from 1 to 7, not '8'\n" + usage,
       before},
      {"--day 1 --line 5 x", 2, "orvessa-cli set: --line must be a number from 1 to 4, not '5'\n" + usage,
       before},
      {"--day 1 --line 1", 2, "orvessa-cli set: a roster line needs --day, --line and the text\n" + usage,
       before},
      {"", 2,
       "orvessa-cli set: nothing to set: give --day and --line with a text, --port or --speed\n" + usage,
       before},
      {"--speed 9600", 2,
       "orvessa-cli set: --speed must be 57600 or 115200, not '9600': the settings file keeps only which "
       "entry of that list is chosen\n" +
           usage,
       before},
      {"--day 1 --line 1 'a😀b'", 1, "orvessa-cli set: the text: '😀' (U+1F600) has no GBK form\n", before},
      {"--day 1 --line 1 'a\nb'", 1, "orvessa-cli set: the text: a roster line cannot hold a line break\n",
       before},
      {"--day 1 --line 1 \"$(printf 'caf\\351')\"", 1,
       "orvessa-cli set: the text: the text is not valid UTF-8\n", before},
      {"--day 1 --line 1 \"$(printf 'a\\tb')\"", 1,
       "orvessa-cli set: the text: a roster line cannot hold the control character U+0009\n", before},
      {"--day 1 --line 1 \"$(printf '\\001')\"", 1,
       "orvessa-cli set: the text: a roster line cannot hold the control character U+0001\n", before},
      {"--day 1 --line 1 \"$(printf 'a\\177')\"", 1,
       "orvessa-cli set: the text: a roster line cannot hold the control character U+007F\n", before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // Written anew for each case, because the successful ones leave a changed file behind.
    WriteSettings(before);
    const TRun run = Run("set " + c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(Slurp("zhiban.ini"), c.after);
  }
}

// The argument holds the same UTF-8 bytes in each round, and the file must get the same GBK bytes.
// A program that went by the locale would misread them in the GBK round.
TEST_F(SetVerbTest, TakesTheTextAsUtf8WhateverTheLocale) {
  // A GBK locale of the test's own: the system may have none.
  const std::string locales = (dir_ / "locales").string();
  std::filesystem::create_directory(locales);
  ASSERT_EQ(std::system(("localedef -f GBK -i zh_CN '" + locales + "/zh_CN.GBK' 2>/dev/null").c_str()), 0);
  const std::string gbkLocale = "LOCPATH='" + locales + "' LC_ALL=zh_CN.GBK";
  // A program whose locale cannot be loaded carries on in the C locale, so without this check the
  // GBK round could pass without GBK ever being in use.
  ASSERT_EQ(std::system(("cd / && " + gbkLocale + " locale charmap | grep -qx GBK").c_str()), 0);

  // LC_ALL wins over LC_CTYPE, which wins over LANG, so a variable inherited from the caller could
  // hide the one being tested. gbkLocale needs no such clearing, as it sets LC_ALL itself.
  const std::string unset = "env -u LANG -u LANGUAGE -u LC_ALL -u LC_CTYPE -u LC_MESSAGES";
  // 夜班 张三 in GBK.
  const std::string expected = Ini(3, 0, {{6, "\xd2\xb9\xb0\xe0 \xd5\xc5\xc8\xfd"}});
  for (const std::string& locale : {unset, unset + " LC_ALL=C", unset + " LANG=C.UTF-8", gbkLocale}) {
    SCOPED_TRACE(locale);
    WriteSettings(Ini(3, 0));
    const TRun run = RunIn(locale, "set --day 2 --line 3 '夜班 张三'");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Slurp("zhiban.ini"), expected);
  }
}

// substr(6) drops "4\r\n0\r\n", so 28 good roster lines follow the speed that does not parse. A
// verb that went on after the failed load would write defaults over them; even `set --port 2`,
// which has nothing to do with the speed, must refuse.
TEST_F(SetVerbTest, WritesNothingWhenTheFileDoesNotLoad) {
  // Line 2 is no number: the load stops there, with Monday's lines unread.
  const std::string bad = "4\r\nfast\r\n" + Ini(4, 0).substr(6);
  for (const char* args : {"set --port 2", "set --day 1 --line 1 x", "import --csv week.csv"}) {
    SCOPED_TRACE(args);
    WriteSettings(bad);
    // Gives the import a file to read, so that the error expected below is about zhiban.ini and
    // not about a missing CSV.
    WriteFile("week.csv", "day,line1\r\n");
    const TRun run = Run(args);
    EXPECT_EQ(run.status, 1);
    // The verb is the word before the first blank: "set --port 2" gives "orvessa-cli set: ".
    EXPECT_EQ(run.err, std::string("orvessa-cli ") +
                           std::string(args).substr(0, std::string(args).find(' ')) +
                           ": zhiban.ini: line 2: Invalid numeric input\n");
    EXPECT_EQ(Slurp("zhiban.ini"), bad);
  }
}

TEST_F(SetVerbTest, IniNamesTheFileAndANewOneStartsFromTheDefaults) {
  WriteSettings(Ini(3, 0));
  const TRun run = Run("set --ini other.ini --port 5");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Slurp("zhiban.ini"), Ini(3, 0));
  const std::string other = Slurp("other.ini");
  EXPECT_TRUE(other.starts_with("5\r\n0\r\n\xd6\xb5\xb0\xe0\xc1\xec\xb5\xbc  ")) << other;  // 值班领导
  EXPECT_TRUE(Run("show --ini other.ini").out.starts_with("port: 5\nspeed: 57600\n星期一\n"));
}

// Each run holds the file's lock from its read to its write: no run starts
// from a file another is about to replace, so every change stays.
TEST_F(SetVerbTest, TwentyRunsAtOnceKeepEveryChange) {
  WriteSettings(Ini(3, 0));
  // One shell starts all the runs in the background. If cd failed and the shell went on, they
  // would work on files outside the test's directory.
  std::string command = "cd '" + dir_.string() + "' || exit 1; ";
  std::vector<std::pair<int, std::string>> changed;
  for (int i = 0; i < 20; ++i) {
    const int day = i / 4 + 1, line = i % 4 + 1;
    const std::string text = "changed " + std::to_string(i);
    changed.emplace_back(i, text);
    // A run that hangs fails rather than holding the test up.
    command += "(timeout 30 '" ORVESSA_CLI "' set --day " + std::to_string(day) + " --line " +
               std::to_string(line) + " '" + text + "' 2>>stderr.txt || echo " + std::to_string(i) +
               " >>failed.txt) & ";
  }
  // A bare wait returns 0 whatever the background runs returned, which is why each one notes its
  // own failure in failed.txt.
  command += "wait";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_FALSE(Exists("failed.txt")) << Slurp("failed.txt") << Slurp("stderr.txt");
  EXPECT_EQ(Slurp("zhiban.ini"), Ini(3, 0, changed));
}

// A roster line holds at most 32768 bytes in GBK, so that a file of such
// lines always loads again; the bytes count, not the characters.
TEST_F(SetVerbTest, SetAndImportRefuseALineLongerThanALoadCanTakeBack) {
  const std::string atCap(32768, 'x');
  const std::string over(32769, 'x');
  std::string chinese;  // 32770 bytes in GBK, 49155 in UTF-8
  for (int i = 0; i < 16385; ++i) chinese += "张";
  const std::string week = "day\r\n1\r\n2\r\n3,a,";
  WriteFile("cap.csv", week + atCap + "\r\n4\r\n5\r\n6\r\n7\r\n");
  WriteFile("over.csv", week + over + "\r\n4\r\n5\r\n6\r\n7\r\n");
  std::string imported = "3\r\n0\r\n";
  // Day 3 starts at index (3 - 1) * 4 = 8, so "a" goes to 8 and the long text to 9. Lines the CSV
  // gives no text for become empty; they do not keep their old "line N".
  for (int i = 0; i < 28; ++i) imported += (i == 8 ? "a" : i == 9 ? atCap : "") + std::string("\r\n");
  const std::string before = Ini(3, 0);
  const struct {
    std::string args;
    int status;
    std::string err;
    std::string after;
  } cases[] = {
      {"set --day 2 --line 3 " + atCap, 0, "", Ini(3, 0, {{6, atCap}})},
      {"set --day 2 --line 3 " + over, 1,
       "orvessa-cli set: 星期二 line 3 is 32769 bytes in GBK, more than the 32768 a roster line may hold\n",
       before},
      {"set --day 7 --line 4 " + chinese, 1,
       "orvessa-cli set: 星期日 line 4 is 32770 bytes in GBK, more than the 32768 a roster line may hold\n",
       before},
      {"import --csv cap.csv", 0, "", imported},
      {"import --csv over.csv", 1,
       "orvessa-cli import: over.csv: 星期三 line 2 is 32769 bytes in GBK, more than the 32768 a roster line "
       "may hold\n",
       before},
  };
  for (const auto& c : cases) {
    // The arguments run to tens of thousands of bytes; the first 24 are enough to tell the cases
    // apart in a failure message.
    SCOPED_TRACE(c.args.substr(0, 24));
    WriteSettings(before);
    const TRun run = Run(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(Slurp("zhiban.ini"), c.after);
  }
}

}  // namespace
