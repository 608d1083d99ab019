/*
 * Runs whole uploads against a fake port, a fake clock and pauses that are logged instead of
 * waited for, and compares the log with the expected order of calls and bytes. The fixture holds
 * the state that the services read: tests change its members, start a send, then look at the log
 * and the canvas. Both ways in are covered, SendRosterToPanel with a given roster and SendWeek,
 * which asks for the week and records the attempt. Failures are placed at the opening, at the
 * speed text and at single port calls, to show what was sent by then and that an opened port is
 * closed.
 */
#include "link/upload.h"

#include "link/week_send.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fake_port.h"
#include "link/link_error.h"
#include "link/speed_text.h"
#include "panel/compose_page.h"
#include "panel/panel_frame.h"
#include "test_page.h"

namespace {

// A progress report as LoggedProgress writes it; an upload's total by default.
std::string Sent(std::size_t sent, std::size_t total = kUploadStreamSize) {
  std::string line = "sent ";
  line.append(std::to_string(sent)).append(" of ").append(std::to_string(total));
  return line;
}

// Sunday's page as the upload must leave it on the canvas.
TPageCanvas SundayPage(const TDutyRoster& roster, const TClockReading& clock) {
  TPageCanvas page = SetUpTestCanvas();
  // The seven pages are drawn on one canvas from Monday to Sunday, so day 7 is what remains. The
  // weekday glyph is that of the clock's day, not of the page's.
  ComposePage(page, 7, roster, clock, WeekdayGlyphs[clock.dayOfWeek]);
  return page;
}

// The services capture the fixture itself and read its members when they are called, so a change
// to portOpens, failingCall or log counts from the next opening on. They must not outlive the
// test.
class UploadTest : public testing::Test {
 protected:
  // The fake clock gives readings[0] first, then the later ones.
  TUploadServices Services() {
    return {[this](int portNumber) -> TPortOpening {
              openedPorts.push_back(portNumber);
              if (!portOpens)
                return TPortFailure{TPortFault::PermissionDenied, "/dev/ttyS6", EACCES, "Permission denied"};
              return std::make_unique<TFakePort>(log, failingCall);
            },
            [this] {
              // Reads past the end repeat the last reading, so a single reading serves any number
              // of uploads while clockReads goes on counting.
              const std::size_t i = std::min<std::size_t>(clockReads++, readings.size() - 1);
              return readings[i];
            },
            [this](int ms) { log->calls.push_back("pause " + std::to_string(ms)); }};
  }

  TUploadStatus Upload(const TUploadProgress& progress = {}) {
    return SendRosterToPanel(roster, link, canvas, Services(), progress).status;
  }
  // Progress written into the port's log, so its place among the writes shows.
  TUploadProgress LoggedProgress() {
    return [this](std::size_t sent, std::size_t total) { log->calls.push_back(Sent(sent, total)); };
  }

  // The seven bytes after the address. Needs at least one byte in the log, so callers first make
  // sure that the upload was done; the upper bound is cut for a stream shorter than 8 bytes.
  std::vector<std::uint8_t> HeaderSent() const {
    return {log->bytes.begin() + 1, log->bytes.begin() + std::min<std::size_t>(8, log->bytes.size())};
  }

  std::shared_ptr<TPortLog> log = std::make_shared<TPortLog>();
  TDutyRoster roster = DistinctWeek();
  TLinkSettings link;
  TPageCanvas canvas = SetUpTestCanvas();
  std::vector<TClockReading> readings = {At(2026, 12, 22, 9, 5, 7)};  // a Tuesday
  std::vector<int> openedPorts;
  std::size_t clockReads = 0;
  bool portOpens = true;
  // Index of the port call that fails, counted from 0; -1 matches none.
  int failingCall = -1;
};

TEST_F(UploadTest, RunsTheStepsInOrderAndSendsTheWeek) {
  link.SetPortNumber(7);
  link.SetSpeedText("9600");
  ASSERT_EQ(Upload(), TUploadStatus::Done);

  std::vector<std::string> expected = {"mode 9600 mark", "byte 01", "pause 10", "mode 9600 space"};
  // The clock 2026-12-22 09:05:07 in hex: year 26 is 1a, Tuesday is 02, month 12 is 0c, day 22 is
  // 16.
  for (const char* b : {"byte 1a", "byte 02", "byte 0c", "byte 16", "byte 09", "byte 05", "byte 07"}) {
    expected.push_back(b);
    expected.push_back("pause 10");
  }
  expected.insert(expected.end(), 7, "frame");
  expected.push_back("drain");
  expected.push_back("close");
  EXPECT_EQ(log->calls, expected);
  EXPECT_EQ(openedPorts, std::vector<int>{7});

  // UploadStream draws on the canvas it is given, so it gets its own; the canvas checked below
  // must hold what the upload itself left.
  TPageCanvas scratch = SetUpTestCanvas();
  EXPECT_EQ(log->bytes, UploadStream(roster, scratch, readings[0]));
  EXPECT_EQ(canvas, SundayPage(roster, readings[0]));
}

TEST_F(UploadTest, ClockHeaderCountsWeekdaysFromMondayAndKeepsTwoYearDigits) {
  struct Case {
    TClockReading clock;
    std::vector<std::uint8_t> header;
  };
  const Case cases[] = {
      {At(2007, 1, 7, 0, 0, 0), {7, 7, 1, 7, 0, 0, 0}},      // a Sunday
      {At(2007, 1, 8, 12, 0, 1), {7, 1, 1, 8, 12, 0, 1}},    // a Monday
      {At(2000, 3, 4, 8, 30, 15), {0, 6, 3, 4, 8, 30, 15}},  // a Saturday
      {At(2099, 12, 31, 23, 59, 59), {99, 4, 12, 31, 23, 59, 59}},
  };
  for (const Case& c : cases) {
    // Names a failing case by its date, for example 20070107.
    SCOPED_TRACE(c.clock.year * 10000 + c.clock.month * 100 + c.clock.day);
    // A fresh log for each case, as HeaderSent reads from the front of the log.
    log = std::make_shared<TPortLog>();
    readings = {c.clock};
    const TUploadStatus status = Upload();
    EXPECT_EQ(status, TUploadStatus::Done);
    // A failed upload may have sent nothing, and HeaderSent could not be called then.
    if (status == TUploadStatus::Done) {
      EXPECT_EQ(HeaderSent(), c.header);
    }
  }
}

TEST_F(UploadTest, HeaderAndPagesComeFromOneClockReadingAcrossMidnight) {
  // A second look at the clock would give the Wednesday, and the header or the pages would show
  // it.
  readings = {At(2026, 12, 22, 23, 59, 59), At(2026, 12, 23, 0, 0, 0)};
  ASSERT_EQ(Upload(), TUploadStatus::Done);
  EXPECT_EQ(clockReads, 1u);
  EXPECT_EQ(HeaderSent(), (std::vector<std::uint8_t>{26, 2, 12, 22, 23, 59, 59}));
  EXPECT_EQ(canvas, SundayPage(roster, readings[0]));  // Tuesday's name, not Wednesday's
}

// Records kept in memory, as the send gives them.
struct TRecordsKept : TSendRecorder {
  void Record(const TSendRecord& record) override {
    if (fails) throw std::runtime_error("cannot write zhiban.ini.sends: No space left on device");
    records.push_back(record);
  }
  std::vector<TSendRecord> records;
  bool fails = false;
};

TEST_F(UploadTest, WeekOfTheClockReadingIsAskedForOnceAfterThePortOpenedAndEachAttemptRecorded) {
  // The reading falls in a week the caller had not picked before the send.
  readings = {At(2027, 1, 3, 23, 59, 59), At(2027, 1, 4, 0, 0, 0)};
  std::vector<TClockReading> asked;
  TWeekToSend week;
  week.roster.SetLine(7, 1, "Sunday of that week");
  // days counts from 0, so index 6 is the Sunday that SetLine calls day 7.
  week.days[6] = {12, false, false};
  week.skippedRows = {"row 3, column 1: 2027-13-01 is no date"};
  const auto weekAt = [&](const TClockReading& clock) {
    asked.push_back(clock);
    return week;
  };
  TUploadServices services = Services();
  // One second before the clock's reading, so the check of the record's time tells which of the
  // two it came from.
  services.moment = [] { return std::string("2027-01-03 23:59:58 +08:00"); };
  // Built anew for each send, so that a speed text changed in between reaches the next order.
  const auto order = [&] {
    return TSendOrder{weekAt, link.SpeedText(), {{"", [&] { return services.openPort(3); }}}, "window"};
  };
  TRecordsKept kept;
  const TWeekSent sent = SendWeek(order(), canvas, services, &kept);
  ASSERT_TRUE(sent.results.at(0).done);
  // Asked once, with the very reading that the header is made from; the later reading in the new
  // week must not appear.
  EXPECT_EQ(asked, std::vector<TClockReading>{readings[0]});
  TPageCanvas scratch = SetUpTestCanvas();
  // The bytes are those of the week handed over by weekAt, not of the fixture's roster.
  EXPECT_EQ(log->bytes, UploadStream(week.roster, scratch, readings[0]));
  ASSERT_EQ(kept.records.size(), 1u);
  const TSendRecord& r = kept.records[0];
  EXPECT_EQ(r.at, "2027-01-03 23:59:58 +08:00");
  EXPECT_EQ(r.origin, "window");
  EXPECT_EQ(r.device, "com1");      // the port's own name when none was given
  EXPECT_EQ(r.week, "2026-12-28");  // the Monday of the reading's Sunday
  EXPECT_EQ(r.days, week.days);
  EXPECT_EQ(r.skippedRows, week.skippedRows);
  EXPECT_EQ(r.roster.Line(7, 1), "Sunday of that week");
  EXPECT_EQ(r.result, TSendResult::Sent);
  EXPECT_EQ(r.message, "");

  // A port that does not open: the week is not asked for, the failure recorded.
  portOpens = false;
  asked.clear();
  // A port that does not open is reported in the result, not thrown.
  EXPECT_TRUE(SendWeek(order(), canvas, services, &kept).results.at(0).portFailure);
  ASSERT_EQ(kept.records.size(), 2u);
  EXPECT_EQ(kept.records[1].device, "/dev/ttyS6");
  EXPECT_EQ(kept.records[1].result, TSendResult::Failed);
  // rfind from position 0 matches at the start alone, so whatever text follows is left open.
  EXPECT_EQ(kept.records[1].message.rfind("Com error: /dev/ttyS6: Permission denied", 0), 0u);
  EXPECT_EQ(kept.records[1].week, "2026-12-28");  // that of the moment
  // A bad speed text throws, after the record of its failure.
  link.SetSpeedText("fast");
  portOpens = true;
  EXPECT_THROW(SendWeek(order(), canvas, services, &kept), EConvertError);
  // Cleared before the two failing sends, so this covers both: the speed text is read before the
  // week is asked for.
  EXPECT_TRUE(asked.empty());
  ASSERT_EQ(kept.records.size(), 3u);
  EXPECT_EQ(kept.records[2].result, TSendResult::Failed);
  // A record that cannot be written fails no send.
  link.SetSpeedText("57600");
  kept.fails = true;
  const TWeekSent unrecorded = SendWeek(order(), canvas, services, &kept);
  EXPECT_TRUE(unrecorded.results.at(0).done);
  // The recorder's exception ends up here as text, beside a result that still says done.
  EXPECT_EQ(unrecorded.recordErrors,
            std::vector<std::string>{"cannot write zhiban.ini.sends: No space left on device"});
}

TEST_F(UploadTest, PortThatDoesNotOpenGivesComErrorAndTouchesNothing) {
  portOpens = false;
  // Something is drawn first, so that an upload which merely reset the canvas would be noticed.
  ComposePage(canvas, 3, roster, readings[0], "x");
  const TPageCanvas before = canvas;
  const TUploadResult result = SendRosterToPanel(roster, link, canvas, Services());
  EXPECT_EQ(result.status, TUploadStatus::ComError);
  // The reason stays with the failure, for a caller that shows more.
  EXPECT_EQ(result.portFailure.fault, TPortFault::PermissionDenied);
  EXPECT_EQ(ComErrorWithReason(result.portFailure).rfind("Com error: /dev/ttyS6: Permission denied (join", 0),
            0u);
  EXPECT_TRUE(log->calls.empty());
  EXPECT_EQ(clockReads, 0u);
  EXPECT_EQ(canvas, before);
}

TEST_F(UploadTest, BadSpeedTextRaisesBeforeAnythingIsWrittenAndClosesThePort) {
  // The trailing space alone makes the text invalid; it is not trimmed.
  link.SetSpeedText("57600 ");
  const TPageCanvas before = canvas;
  try {
    Upload();
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'57600 ' is not a valid integer value");
  }
  // The port was already open when the speed text was read, so the close is the one call it sees.
  EXPECT_EQ(log->calls, std::vector<std::string>{"close"});
  EXPECT_EQ(canvas, before);
}

TEST_F(UploadTest, RefusedSettingOrWriteStopsThereAndClosesThePort) {
  // Calls: 0 mark mode, 1 address, 2 space mode, 3..9 header, 10..16 frames,
  // 17 the drain: a line that hangs up after taking every byte is a failure too.
  struct Case {
    int failingCall;
    std::size_t bytesSent;
  };
  // A write that fails adds no bytes. With call 9, the last header byte, the address and six
  // header bytes are out, which makes 7; with call 16 the 8 single bytes and six frames are, 8 + 6
  // * 2304 = 13832.
  const Case cases[] = {
      {0, 0}, {1, 0}, {2, 1}, {3, 1}, {9, 7}, {10, 8}, {16, 8 + 6 * 2304}, {17, kUploadStreamSize}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failingCall);
    log = std::make_shared<TPortLog>();
    failingCall = c.failingCall;
    try {
      Upload();
      ADD_FAILURE() << "no error";
    } catch (const ELinkError& e) {
      EXPECT_STREQ(e.what(), TFakePort::kFailure);
    }
    EXPECT_EQ(log->bytes.size(), c.bytesSent);
    // Exactly one close: the port is neither left open nor closed again while the error passes
    // through.
    EXPECT_EQ(std::count(log->calls.begin(), log->calls.end(), "close"), 1);
    EXPECT_EQ(log->calls.back(), "close");
  }
}

TEST_F(UploadTest, ProgressFollowsEveryWriteUpToTheWholeStream) {
  ASSERT_EQ(Upload(LoggedProgress()), TUploadStatus::Done);
  // The report comes straight after its write and before the pause, so progress does not lag
  // behind by the pause.
  std::vector<std::string> expected = {"mode 57600 mark", "byte 01", Sent(1), "pause 10", "mode 57600 space"};
  int sent = 1;
  for (const char* b : {"byte 1a", "byte 02", "byte 0c", "byte 16", "byte 09", "byte 05", "byte 07"}) {
    expected.push_back(b);
    expected.push_back(Sent(++sent));
    expected.push_back("pause 10");
  }
  for (int frame = 1; frame <= 7; ++frame) {
    expected.push_back("frame");
    // Counts on from the 8 single bytes: after the third frame 8 + 3 * 2304 = 6920.
    expected.push_back(Sent(8 + frame * 2304));
  }
  expected.push_back("drain");
  expected.push_back("close");
  EXPECT_EQ(log->calls, expected);
  // The last report stands before "drain" and "close"; it must reach the total, 8 + 7 * 2304 =
  // 16136.
  EXPECT_EQ(expected[expected.size() - 3], Sent(kUploadStreamSize));

  // A write that fails is not counted; nothing is heard after it.
  log = std::make_shared<TPortLog>();
  // Frames begin at call 10, so 12 is the third, and the last report stays at two frames, 4616
  // bytes.
  failingCall = 12;  // the third frame
  EXPECT_THROW(Upload(LoggedProgress()), ELinkError);
  ASSERT_GE(log->calls.size(), 2u);
  EXPECT_EQ(log->calls[log->calls.size() - 2], Sent(8 + 2 * 2304));
  EXPECT_EQ(log->calls.back(), "close");
}

TEST(UploadStream, IsTheAddressTheHeaderAndTheFramesOfMondayToSunday) {
  const TDutyRoster roster = DistinctWeek();
  const TClockReading clock = At(2006, 3, 1, 9, 5, 0);  // a Wednesday
  TPageCanvas canvas = SetUpTestCanvas();
  const std::vector<std::uint8_t> stream = UploadStream(roster, canvas, clock);
  // Must hold before the comparisons below, which read the stream at fixed offsets.
  ASSERT_EQ(stream.size(), kUploadStreamSize);
  EXPECT_EQ(std::vector<std::uint8_t>(stream.begin(), stream.begin() + 8),
            (std::vector<std::uint8_t>{0x01, 6, 3, 3, 1, 9, 5, 0}));
  for (int day = 1; day <= 7; ++day) {
    // Each day gets a fresh canvas, while UploadStream uses one for all seven; equal frames show
    // that nothing of one day's page stays in the next.
    TPageCanvas page = SetUpTestCanvas();
    // Index 4 is the clock's Wednesday as dayOfWeek counts, while the header above carries 3 for
    // the same day, counted from Monday as 1.
    ComposePage(page, day, roster, clock, WeekdayGlyphs[4]);
    const TPanelFrame frame = PackFrame(page);
    // Day 1 starts at offset 8, right behind the header, and day 7 at 8 + 6 * 2304 = 13832.
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), stream.begin() + 8 + (day - 1) * 2304))
        << "day " << day;
  }
  EXPECT_EQ(canvas, SundayPage(roster, clock));
}

}  // namespace
