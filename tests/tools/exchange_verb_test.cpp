// orvessa-cli export and import: the roster through a spreadsheet file.
#include "cli_fixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const std::string kBom = "\xEF\xBB\xBF";
const std::string kHeader = "day,line1,line2,line3,line4\r\n";

// Port 6, speed choice 1, and lines in GBK: 李四,王五 and "A" "B".
std::string StartIni() {
  std::string ini = "6\r\n1\r\n\xc0\xee\xcb\xc4,\xcd\xf5\xce\xe5\r\n\"A\" \"B\"\r\n";
  for (int i = 2; i < 28; ++i) ini.append("x").append(std::to_string(i)).append("\r\n");
  return ini;
}

using ExchangeVerbTest = CliTest;

TEST_F(ExchangeVerbTest, ExportThenImportGivesTheSameFileInEitherEncoding) {
  WriteSettings(StartIni());
  ASSERT_EQ(Run("export --csv week.csv").status, 0);
  const std::string utf8 = Slurp("week.csv");
  EXPECT_EQ(utf8.substr(0, kBom.size() + kHeader.size()), kBom + kHeader);
  EXPECT_NE(utf8.find("\r\n星期一,\"李四,王五\",\"\"\"A\"\" \"\"B\"\"\",x2,x3\r\n星期二,x4,"),
            std::string::npos)
      << utf8;

  ASSERT_EQ(Run("export --csv week-gbk.csv --encoding gbk").status, 0);
  const std::string gbk = Slurp("week-gbk.csv");
  // 星期一 in GBK, then the lines' bytes as they are.
  const std::string monday =
      kHeader +
      "\xd0\xc7\xc6\xda\xd2\xbb,\"\xc0\xee\xcb\xc4,\xcd\xf5\xce\xe5\",\"\"\"A\"\" \"\"B\"\"\",x2,x3\r\n";
  EXPECT_EQ(gbk.substr(0, monday.size()), monday);

  for (const std::string& file : {std::string("week.csv"), std::string("week-gbk.csv")}) {
    SCOPED_TRACE(file);
    WriteSettings("6\r\n1\r\n");  // every line empty
    const TRun run = Run("import --csv " + file);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Slurp("zhiban.ini"), StartIni());
  }
  EXPECT_EQ(Run("export --csv x.csv --encoding latin1").status, 2);
}

TEST_F(ExchangeVerbTest, ImportWritesTheExactLinesOfASpreadsheetsFile) {
  WriteSettings(StartIni());
  // UTF-8 without a mark, LF line ends, days by number and by place, a
  // quoted comma, short rows.
  WriteFile("in.csv", "day,1,2,3,4\n1,\"a,b\",c\n,tue\n,,,,wed4\n,\n,\n,sat,,,\n7,日\n");
  const TRun run = Run("import --csv in.csv");
  ASSERT_EQ(run.status, 0) << run.err;
  std::string expected = "6\r\n1\r\n";
  const char* lines[28] = {"a,b", "c", "", "", "tue", "", "",    "", "", "", "",         "wed4", "", "",
                           "",    "",  "", "", "",    "", "sat", "", "", "", "\xc8\xd5", "",     "", ""};
  for (const char* l : lines) expected += std::string(l) + "\r\n";
  EXPECT_EQ(Slurp("zhiban.ini"), expected);
}

TEST_F(ExchangeVerbTest, BadRowsAreRefusedWithTheirPlaceAndTheFileStays) {
  struct Case {
    std::string csv;
    std::string err;
  };
  const Case cases[] = {
      {kHeader + "1,a\r\n2,b\r\n", "orvessa-cli import: in.csv: row 4, column 1: no row for 星期三\n"},
      {kHeader + "1,a,b,c,d,fifth\r\n",
       "orvessa-cli import: in.csv: row 2, column 6: a day has four lines: nothing may follow the fourth\n"},
      {kHeader + "1,a\001b\r\n",
       "orvessa-cli import: in.csv: row 2, column 2: a roster line cannot hold the control character "
       "U+0001\n"},
      {kHeader + "星期一,值班,caf\xe9\r\n",
       "orvessa-cli import: in.csv: row 2, column 3: byte 0xE9 at offset 49 is not UTF-8, though most of the "
       "file is: save it as UTF-8 again, or give --encoding gbk if it is GBK\n"},
      {kBom + kHeader + "1,ok,\"x\"y\r\n",
       "orvessa-cli import: in.csv: row 2, column 3: text after a closing quote\n"},
      {kHeader + "1,\xe2\x82\xac,\xe2\x99\xa5\r\n",
       "orvessa-cli import: in.csv: row 2, column 3: '♥' (U+2665) has no GBK form\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    WriteSettings(StartIni());
    WriteFile("in.csv", c.csv);
    const TRun run = Run("import --csv in.csv");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(Slurp("zhiban.ini"), StartIni());
  }
  const TRun missing = Run("import --csv none.csv");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "orvessa-cli import: cannot read none.csv: no such file\n");
}

// Standard input, an encoding said outright, a line break in a cell.
TEST_F(ExchangeVerbTest, ImportReadsStandardInputInTheEncodingGiven) {
  // 值班 in GBK, of which the first two bytes pass for UTF-8 as well.
  const std::string gbk = "day\r\n1,\xd6\xb5\xb0\xe0,\"two\r\nlines\"\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n";
  std::string ini = "6\r\n1\r\n\xd6\xb5\xb0\xe0\r\ntwo  lines\r\n";
  for (int i = 2; i < 28; ++i) ini += "\r\n";
  WriteFile("in.csv", gbk);
  for (const char* args : {"import --csv - --encoding gbk <in.csv", "import --encoding gbk --csv in.csv",
                           "import --csv - <in.csv"}) {
    SCOPED_TRACE(args);
    WriteSettings(StartIni());
    const TRun run = Run(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Slurp("zhiban.ini"), ini);
  }
  // Told UTF-8, it is refused where it is no UTF-8.
  WriteSettings(StartIni());
  const TRun utf8 = Run("import --csv - --encoding utf-8 <in.csv");
  EXPECT_EQ(utf8.status, 1);
  EXPECT_EQ(utf8.err,
            "orvessa-cli import: standard input: row 2, column 2: byte 0xB0 at offset 9 is not UTF-8\n");
  EXPECT_EQ(Slurp("zhiban.ini"), StartIni());
  EXPECT_EQ(Run("import --csv in.csv --encoding latin1").status, 2);
}

// Bytes that are no GBK character go to UTF-8 as U+FFFD, and export says so;
// GBK writes them exactly, so export and import give back the very file.
TEST_F(ExchangeVerbTest, ExportNamesWhatUtf8LosesAndGbkKeepsEverything) {
  // 0x81 and a blank are no GBK character.
  std::string ini = "6\r\n1\r\n=1+1\r\n'x\r\n\x81 \xd6\xb5\r\n-3\r\n";
  for (int i = 4; i < 27; ++i) ini.append("@").append(std::to_string(i)).append("\r\n");
  ini += "tab\there\r\n";
  WriteSettings(ini);
  const TRun utf8 = Run("export --csv week.csv");
  EXPECT_EQ(utf8.status, 0);
  EXPECT_EQ(utf8.err,
            "orvessa-cli export: 星期一 line 3 holds bytes that are no GBK character, written as U+FFFD; "
            "--encoding gbk writes them exactly\n"
            "orvessa-cli export: 星期日 line 4 holds the control character U+0009, which reading the file "
            "back refuses\n");
  EXPECT_NE(Slurp("week.csv").find("\r\n星期一,'=1+1,''x,\xef\xbf\xbd 值,'-3\r\n"), std::string::npos);

  ini.replace(ini.find("tab\there"), 8, "tab here");
  WriteSettings(ini);
  const TRun gbk = Run("export --csv week.csv --encoding gbk");
  EXPECT_EQ(gbk.status, 0);
  EXPECT_EQ(gbk.err, "");
  WriteSettings("1\r\n1\r\n");
  const TRun back = Run("import --csv week.csv");
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(Slurp("zhiban.ini"), "1\r\n1\r\n" + ini.substr(6));
}

// An import holds the settings file's lock from its read to its write, as
// set does: imports and sets of the port and the speed at once, and the
// last of each change stays, the imported lines with it.
TEST_F(ExchangeVerbTest, ImportsAndSetsAtOnceKeepEveryChange) {
  WriteSettings(StartIni());  // port 6, speed choice 1
  std::string csv = kHeader, expected = "3\r\n0\r\n";
  for (int day = 1; day <= 7; ++day) {
    csv += std::to_string(day);
    for (int line = 1; line <= 4; ++line) {
      const std::string text = "imported " + std::to_string(day) + "." + std::to_string(line);
      csv += "," + text;
      expected += text + "\r\n";
    }
    csv += "\r\n";
  }
  WriteFile("week.csv", csv);
  std::string command = "cd '" + dir_.string() + "' || exit 1; ";
  // A run that hangs fails rather than holding the test up.
  auto run = [&command](const std::string& args, const std::string& name) {
    command +=
        "(timeout 30 '" ORVESSA_CLI "' " + args + " 2>>stderr.txt || echo " + name + " >>failed.txt) & ";
  };
  for (int i = 0; i < 8; ++i) run("import --csv week.csv", "import" + std::to_string(i));
  run("set --port 3", "port");
  run("set --speed 57600", "speed");
  for (int i = 8; i < 16; ++i) run("import --csv week.csv", "import" + std::to_string(i));
  command += "wait";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_FALSE(Exists("failed.txt")) << Slurp("failed.txt") << Slurp("stderr.txt");
  EXPECT_EQ(Slurp("zhiban.ini"), expected);
}

// Every file the tool fails on is named, the settings file as well.
TEST_F(ExchangeVerbTest, FileErrorsNameTheFile) {
  WriteFile("week.csv", kHeader + "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n");
  WriteFile("big.csv", std::string((1 << 20) + 1, 'x'));
  struct Case {
    std::string args;
    std::string err;
  };
  const Case cases[] = {
      {"import --ini nowhere/zb.ini --csv week.csv",
       "orvessa-cli import: cannot write nowhere/zb.ini: No such file or directory\n"},
      {"import --csv none.csv", "orvessa-cli import: cannot read none.csv: no such file\n"},
      {"import --csv big.csv", "orvessa-cli import: cannot read big.csv: more than 1 MiB\n"},
      {"import --csv - <big.csv", "orvessa-cli import: cannot read standard input: more than 1 MiB\n"},
      {"show --ini big.csv", "orvessa-cli show: cannot read big.csv: more than 1 MiB\n"},
      {"set --ini ro.ini --port 2", "orvessa-cli set: cannot write ro.ini: Permission denied\n"},
      // The lock file at fault is named, not the settings file it guards.
      {"set --ini dir.ini --port 2", "orvessa-cli set: cannot write dir.ini.lock: Is a directory\n"},
      {"import --ini dir.ini --csv week.csv",
       "orvessa-cli import: cannot write dir.ini.lock: Is a directory\n"},
      // Another writer's lock: its own words, after the tool's wait.
      {"set --ini held.ini --port 2",
       "orvessa-cli set: held.ini is being changed by another program: its lock held.ini.lock was not free "
       "within 5 s\n"},
  };
  std::filesystem::create_directory(dir_ / "dir.ini.lock");
  const int held = ::open((dir_ / "held.ini.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  WriteFile("ro.ini", "1\r\n");
  std::filesystem::permissions(dir_ / "ro.ini", std::filesystem::perms::owner_read);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const TRun run = Run(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
  }
  ::close(held);
}

}  // namespace
