/*
 * Checks the CSV reader against bytes written by hand, then the writer against the reader.
 * ParseCsv turns bytes into records of fields or throws ECsvError with a row and column counted
 * from 1; FormatCsvRecord gives one record with its CR LF.
 */
#include "roster/exchange/csv_table.h"

#include <gtest/gtest.h>

namespace {

TEST(CsvTable, ParsesRecordsFieldsAndQuoting) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<TCsvRecord> records;
  };
  // A line break ends a record and does not begin another, so a final break adds nothing and empty
  // input has no records. An empty line is still a record, with one empty field.
  const Case cases[] = {
      {"CR LF records", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"LF, no break at the end", "a,b\nc", {{"a", "b"}, {"c"}}},
      {"lone CR", "a\rb\r", {{"a"}, {"b"}}},
      {"empty fields", ",,\r\n", {{"", "", ""}}},
      {"empty lines", "\r\n\n", {{""}, {""}}},
      {"nothing", "", {}},
      {"empty quoted field", "\"\"", {{""}}},
      {"comma and doubled quote", "\"x,y\",\"q\"\"q\"\r\n", {{"x,y", "q\"q"}}},
      {"line break inside quotes", "\"one\r\ntwo\",z\r\n", {{"one\r\ntwo", "z"}}},
      {"blanks stay", " a , b ", {{" a ", " b "}}},
      // 值,班 in GBK: their second bytes are no separators.
      {"GBK", "\xd6\xb5,\xb0\xe0\r\n", {{"\xd6\xb5", "\xb0\xe0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseCsv(c.bytes), c.records);
  }
}

TEST(CsvTable, RefusesMalformedQuotingAtItsRowAndColumn) {
  struct Case {
    std::string bytes;
    std::size_t row, column;
    const char* what;
  };
  // Columns count fields, not bytes: in the third case two commas come before the quoted field, so
  // the error is at column 3.
  const Case cases[] = {
      {"a\"b", 1, 1, "row 1, column 1: a quote inside an unquoted field"},
      {"x\r\n\"ab\"c", 2, 1, "row 2, column 1: text after a closing quote"},
      {"a,b,\"c\" ,d", 1, 3, "row 1, column 3: text after a closing quote"},
      // Counted from the field that opened it, not from the end of the file.
      {"h\r\na,\"open\r\nmore\r\n", 2, 2, "row 2, column 2: a quote is never closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    try {
      ParseCsv(c.bytes);
      // Reached only if ParseCsv returns; without it, malformed input that was accepted would pass
      // unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const ECsvError& e) {
      EXPECT_EQ(e.Row(), c.row);
      EXPECT_EQ(e.Column(), c.column);
      EXPECT_STREQ(e.what(), c.what);
    }
  }
}

TEST(CsvTable, QuotesOnlyWhatNeedsItAndReadsItBack) {
  const TCsvRecord record = {"plain", "a,b", "say \"hi\"", "two\nlines", "", " pad "};
  const std::string line = FormatCsvRecord(record);
  EXPECT_EQ(line, "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",, pad \r\n");
  // Two copies in a row show that the CR LF parts the records while the line feed inside quotes
  // does not.
  EXPECT_EQ(ParseCsv(line + line), (std::vector<TCsvRecord>{record, record}));
}

}  // namespace
