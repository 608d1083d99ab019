/*
 * Checks the log of sends, in which a TSendRecord is one tab-separated line ending in a checksum.
 * Reading gives back the intact records and the numbers of the damaged lines, so one bad line does
 * not cost the others. The first tests work on strings; those on the fixture go through a real
 * file, where an append must cope with a missing file, a torn last line and a file grown to its
 * bound.
 */
#include "roster/send_record.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// The same arguments give the same record, time included, so a test can compare a file's bytes
// with a line made afresh.
TSendRecord Attempt(const std::string& device, TSendResult result = TSendResult::Sent) {
  TSendRecord r;
  r.at = "2027-01-04 00:05:02 +08:00";
  r.origin = "cli";
  r.device = device;
  r.week = "2027-01-04";
  // Rota rows, the settings' lines, a person's lines over a row, and over a row that changed too.
  r.days = {TDaySource{3}, TDaySource{4},
            TDaySource{},  TDaySource{6, true, false},
            TDaySource{},  TDaySource{7, true, true},
            TDaySource{9}};
  r.result = result;
  r.seconds = 3.1;
  if (result != TSendResult::Sent) r.message = "Com error: " + device + ": held by another program";
  return r;
}

// Compares field by field so that a failure names the field. A field added to TSendRecord needs a
// line here, or its loss on the way through the text goes unseen.
void ExpectSame(const TSendRecord& a, const TSendRecord& b) {
  EXPECT_EQ(a.at, b.at);
  EXPECT_EQ(a.origin, b.origin);
  EXPECT_EQ(a.device, b.device);
  EXPECT_EQ(a.week, b.week);
  EXPECT_EQ(a.days, b.days);
  EXPECT_EQ(a.deliveryUnconfirmed, b.deliveryUnconfirmed);
  EXPECT_EQ(a.skippedRows, b.skippedRows);
  for (int i = 0; i < TDutyRoster::kLines; ++i) EXPECT_EQ(a.roster.LineAt(i), b.roster.LineAt(i)) << i;
  EXPECT_EQ(a.result, b.result);
  EXPECT_EQ(a.message, b.message);
  EXPECT_DOUBLE_EQ(a.seconds, b.seconds);
}

class SendRecordFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The clock's tick count in the name keeps runs apart in the shared temporary directory.
    dir_ =
        fs::temp_directory_path() /
        ("send-record-test-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directory(dir_);
    // The name is that of the settings file plus ".sends". TSendRecordFile is given only
    // zhiban.ini, and its record must turn up at this path.
    path_ = (dir_ / "zhiban.ini.sends").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Bytes() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Replaces the whole file. The temporary stream closes at the end of the statement, so the bytes
  // are written before the next call reads them.
  void Write(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }

  fs::path dir_;
  std::string path_;
};

}  // namespace

TEST(SendRecordTest, ALineGivesBackEveryFieldExactly) {
  TSendRecord r = Attempt("rfc2217://panel\t1:2217", TSendResult::Failed);
  // Bytes a line may hold that no text format keeps: GBK, a NUL, a tab,
  // a backslash, bytes that begin no character.
  r.roster.SetLine(1, 1, "\xd6\xb5\xb0\xe0");
  // The length of 6 is needed: without it the string would end at the NUL and hold only "a".
  r.roster.SetLine(3, 2, std::string("a\0b\tc\\", 6));
  r.roster.SetLine(7, 4, "\x81\xff");
  r.message = "line 1\nline 2\\ \r";
  r.deliveryUnconfirmed = true;
  r.skippedRows = {"row 12, column 1: 2027-13-01 is no date", "row 14, column 3: \\n\tnot a line break"};
  const std::string line = SendRecordLine(r);
  ASSERT_TRUE(line.ends_with("\n"));
  // The first line feed found must be the last byte, so the one inside the message cannot be
  // written as it is.
  EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line per record";
  const std::optional<TSendRecord> back = ParseSendRecordLine(line.substr(0, line.size() - 1));
  ASSERT_TRUE(back);
  ExpectSame(*back, r);
}

TEST(SendRecordTest, ARecordOfTheFirstFormatIsStillRead) {
  // As the release before wrote it, with a rota giving every day.
  const std::string line =
      "1\t2027-01-01 20:20:55 +00:00\tcli\t/dev/pts/0\t2026-12-28\tsent\t0.1\t\t2,3,4,5,6,7,8\t"
      "61,62,63,64,61,62,63,64,61,62,63,64,61,62,63,64,61,62,63,64,61,62,63,64,61,62,63,64\t4da6fdd5";
  const std::optional<TSendRecord> r = ParseSendRecordLine(line);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->device, "/dev/pts/0");
  EXPECT_EQ(r->week, "2026-12-28");
  EXPECT_EQ(r->days[0], TDaySource{2});
  EXPECT_EQ(r->days[6], TDaySource{8});
  EXPECT_EQ(r->roster.Line(7, 4), "d");
  // The first format has no field for these two, so they take their empty values.
  EXPECT_FALSE(r->deliveryUnconfirmed);
  EXPECT_TRUE(r->skippedRows.empty());
}

TEST(SendRecordTest, DamagedLinesArePassedOverAndNamed) {
  const std::string good = SendRecordLine(Attempt("/dev/com1"));
  std::string flipped = good;
  flipped[20] ^= 0x01;  // a byte changed: the checksum no longer fits
  const std::string cases[] = {
      "\n",                                    // an empty line
      good.substr(0, good.size() / 2) + "\n",  // cut in the middle, then a line break
      flipped,                                 // a byte changed
      "3" + good.substr(1),                    // a format of the future (the checksum fits the old one)
      "garbage without tabs\n",                // nothing of a record
  };
  for (const std::string& bad : cases) {
    const TSendRecordReading reading = ParseSendRecord(good + bad + good);
    EXPECT_EQ(reading.records.size(), 2u) << bad;
    EXPECT_EQ(reading.damagedLines, std::vector<std::size_t>{2}) << bad;
  }
  // A torn last line, its line break never written.
  const TSendRecordReading torn = ParseSendRecord(good + good.substr(0, 40));
  EXPECT_EQ(torn.records.size(), 1u);
  EXPECT_EQ(torn.damagedLines, std::vector<std::size_t>{2});
}

TEST_F(SendRecordFileTest, AnAppendAfterATornTailStartsALineOfItsOwn) {
  const std::string good = SendRecordLine(Attempt("/dev/com1"));
  // Leaves a file that stops inside its second record with no line break, as an interrupted write
  // would.
  Write(good + good.substr(0, 30));
  AppendSendRecord(path_, Attempt("/dev/com2"));
  const TSendRecordReading reading = ReadSendRecord(path_);
  ASSERT_EQ(reading.records.size(), 2u);
  EXPECT_EQ(reading.records[1].device, "/dev/com2");
  EXPECT_EQ(reading.damagedLines, std::vector<std::size_t>{2});
}

TEST_F(SendRecordFileTest, NoFileIsAnEmptyRecordAndTheFirstAppendMakesIt) {
  EXPECT_TRUE(ReadSendRecord(path_).records.empty());
  EXPECT_TRUE(ReadSendRecord(path_).damagedLines.empty());
  TSendRecordFile file((dir_ / "zhiban.ini").string());
  file.Record(Attempt("COM2"));
  // Equal bytes show that a new file starts with the record itself, with no header before it.
  EXPECT_EQ(Bytes(), SendRecordLine(Attempt("COM2")));
}

TEST_F(SendRecordFileTest, PastItsBoundTheOldestAreDroppedAndTheNewestKept) {
  TSendRecord big = Attempt("/dev/com1");
  for (int i = 0; i < TDutyRoster::kLines; ++i) big.roster.SetLineAt(i, std::string(400, 'x'));
  const std::size_t lineSize = SendRecordLine(big).size();
  const std::size_t fit = kSendRecordBound / lineSize;
  std::string full;
  for (std::size_t i = 0; i < fit; ++i) {
    // The seconds serve as a serial number, to tell afterwards which records were kept and in what
    // order.
    big.seconds = static_cast<double>(i);
    full += SendRecordLine(big);
  }
  Write(full);
  big.seconds = 1e6;
  AppendSendRecord(path_, big);
  const std::string after = Bytes();
  // Going past the bound cuts the old records back to half of it, not just below it, which leaves
  // room for further appends before the next cut.
  EXPECT_LE(after.size(), kSendRecordBound / 2 + lineSize);
  const TSendRecordReading reading = ReadSendRecord(path_);
  EXPECT_TRUE(reading.damagedLines.empty());
  ASSERT_GE(reading.records.size(), 2u);
  // The newest kept in order, the one just added last.
  EXPECT_DOUBLE_EQ(reading.records.back().seconds, 1e6);
  EXPECT_DOUBLE_EQ(reading.records[reading.records.size() - 2].seconds, static_cast<double>(fit - 1));
  EXPECT_EQ(reading.records.size() - 1, (kSendRecordBound / 2) / lineSize);
}
