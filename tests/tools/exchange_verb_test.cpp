// orvessa-cli export and import: the roster through a spreadsheet file.
#include "cli_fixture.h"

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
      {kHeader + "1,\"two\r\nlines\"\r\n",
       "orvessa-cli import: in.csv: row 2, column 2: a roster line cannot hold a line break\n"},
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

}  // namespace
