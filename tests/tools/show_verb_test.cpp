/*
 * Runs `show` on settings files written byte by byte and compares its JSON and plain output with
 * the text expected. A file that fails to load gives status 1 and a message with the file and line
 * in both forms, but only the JSON still prints the values read up to there. A file that is not
 * there is no failure and shows the defaults.
 */
#include "cli_fixture.h"

namespace fs = std::filesystem;

// orvessa-cli show, in a directory of its own holding zhiban.ini.
using ShowVerbTest = CliTest;

// The file stops after two of its 28 roster lines; it still loads, and the others are empty.
// `lines_hex` gives the bytes as stored, so 值班 is d6b5b0e0 there although `lines` has it in UTF-8.
TEST_F(ShowVerbTest, JsonEscapesControlsAndKeepsRawBytes) {
  // Quote, backslash, tab and 0x01 need escapes; GBK shows as UTF-8.
  WriteSettings("3\r\n1\r\nA\"b\\\t\x01\r\n\xd6\xb5\xb0\xe0\r\n");
  std::string lines, hex;
  // Starts at 2 because the expected text spells out the first two entries. Each added entry
  // brings the comma before it, so none is left after the last.
  for (int i = 2; i < 28; ++i) lines += ",\n    \"\"", hex += ",\n    \"\"";
  const std::string expected =
      "{\n"
      "  \"port\": 3,\n"
      "  \"speed_choice\": 1,\n"
      "  \"speed_text\": \"115200\",\n"
      "  \"lines\": [\n"
      "    \"A\\\"b\\\\\\u0009\\u0001\",\n"
      "    \"值班\"" +
      lines +
      "\n  ],\n"
      "  \"lines_hex\": [\n"
      "    \"4122625c0901\",\n"
      "    \"d6b5b0e0\"" +
      hex +
      "\n  ],\n"
      "  \"days\": [\n"
      "    {\"name\": \"星期一\", \"lines\": [\"A\\\"b\\\\\\u0009\\u0001\", \"值班\", \"\", \"\"]},\n"
      "    {\"name\": \"星期二\", \"lines\": [\"\", \"\", \"\", \"\"]},\n"
      "    {\"name\": \"星期三\", \"lines\": [\"\", \"\", \"\", \"\"]},\n"
      "    {\"name\": \"星期四\", \"lines\": [\"\", \"\", \"\", \"\"]},\n"
      "    {\"name\": \"星期五\", \"lines\": [\"\", \"\", \"\", \"\"]},\n"
      "    {\"name\": \"星期六\", \"lines\": [\"\", \"\", \"\", \"\"]},\n"
      "    {\"name\": \"星期日\", \"lines\": [\"\", \"\", \"\", \"\"]}\n"
      "  ]\n"
      "}\n";
  const TRun run = Run("show --json");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.err, "");
}

// The JSON carries the error as its last member as well as on stderr, so stdout stays a complete
// object.
TEST_F(ShowVerbTest, ErrorShowsValuesReadSoFar) {
  // The port is read, the speed is not a number: defaults from there on.
  WriteSettings("6\r\nfast\r\n");
  const TRun json = Run("show --json");
  EXPECT_EQ(json.status, 1);
  EXPECT_NE(json.out.find("\"port\": 6,\n  \"speed_choice\": 0,\n  \"speed_text\": \"57600\","),
            std::string::npos);
  EXPECT_NE(json.out.find("\"lines\": [\n    \"值班领导  周某甲\","), std::string::npos);
  EXPECT_TRUE(json.out.ends_with("],\n  \"error\": \"zhiban.ini: line 2: Invalid numeric input\"\n}\n"))
      << json.out;
  EXPECT_EQ(json.err, "orvessa-cli show: zhiban.ini: line 2: Invalid numeric input\n");

  const TRun plain = Run("show");
  EXPECT_EQ(plain.status, 1);
  EXPECT_EQ(plain.out, "");
  EXPECT_EQ(plain.err, "orvessa-cli show: zhiban.ini: line 2: Invalid numeric input\n");
}

// "1x" is refused although it starts with a digit: the whole line has to be a number.
TEST_F(ShowVerbTest, DamagedFileIsNamedAsGivenWithTheLineOfTheBadNumber) {
  // Blank lines before a number are passed over: the speed is sought on line 4.
  WriteFile("zb.ini", "3\r\n\r\n\r\n1x\r\n");
  const TRun run = Run("show --ini zb.ini");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "orvessa-cli show: zb.ini: line 4: Invalid numeric input\n");
}

TEST_F(ShowVerbTest, PlainLabelsEachDaysLinesAndMarksWhatThePanelCuts) {
  // 16 bytes fit the page; 17 cut the last character in half; 值 is 2 cells.
  const std::string sixteen(16, 'a');
  // Port 12 shows as 9, and speed choice -1 as none. A blank line among the roster lines counts as
  // an empty text, so the fifth text is Tuesday's first: 16 + 2 * 2 = 20 cells.
  WriteSettings("12\r\n-1\r\n\xd6\xb5\r\n\r\n" + sixteen + "\r\n" + sixteen + "b\r\n" + sixteen +
                "\xd6\xb5\xd6\xb5\r\n");
  const TRun run = Run("show");
  EXPECT_EQ(run.status, 0);
  std::string expected =
      "port: 9\nspeed: none chosen\n星期一\n  line 1: 值\n  line 2: \n"
      "  line 3: " +
      sixteen + "\n  line 4: " + sixteen +
      "b  [17 cells: the panel shows 16]\n"
      "星期二\n  line 1: " +
      sixteen + "值值  [20 cells: the panel shows 16]\n";
  for (int line = 2; line <= 4; ++line) expected += "  line " + std::to_string(line) + ": \n";
  for (const char* day : {"星期三", "星期四", "星期五", "星期六", "星期日"})
    expected += std::string(day) + "\n  line 1: \n  line 2: \n  line 3: \n  line 4: \n";
  EXPECT_EQ(run.out, expected);

  // With no file at all the status is 0, unlike for a damaged one.
  fs::remove(dir_ / "zhiban.ini");
  const TRun defaults = Run("show");
  EXPECT_EQ(defaults.status, 0);
  EXPECT_TRUE(defaults.out.starts_with("port: 1\nspeed: 57600\n星期一\n  line 1: 值班领导  周某甲\n"))
      << defaults.out;
  EXPECT_EQ(Run("show --json extra").status, 2);
}
