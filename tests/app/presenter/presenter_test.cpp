// TForm1's behaviour through a fake view, a fake port and settings in
// memory: what both windows do, with no toolkit and no hardware.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/presenter/form1_presenter.h"
#include "link/upload.h"
#include "text/gbk_text.h"
#include "roster/settings_format.h"
#include "roster/send_record.h"
#include "fake_port.h"
#include "test_page.h"
#include "fake_view.h"
#include "presenter_fixture.h"

namespace {

std::vector<std::uint8_t> BlackPicture() {
  TPageCanvas black;
  return {black.Bits(), black.Bits() + TPageCanvas::kBytesPerLine * TPageCanvas::kHeight};
}

const std::u16string kBlackDescription = u"空白：发送后显示星期日的一页";
// Sunday's page after a send with the default roster.
const std::u16string kSundayDescription =
    u"星期日：值班领导  周某甲，分局总值  吴某乙，指 挥 室  郑某丙，值 班 员  冯某丁";

TEST_F(PresenterTest, StartsWithDefaultsAndABlackPreviewWithoutFile) {
  Create();
  for (int i = 0; i < TDutyRoster::kLines; ++i)
    EXPECT_EQ(view_.lines[i], GbkToUtf16(kDefaultRosterLines[i % TDutyRoster::kLinesPerDay])) << i;
  EXPECT_EQ(view_.edit1, u"1");
  EXPECT_EQ(view_.speedChoice, 0);
  EXPECT_EQ(view_.speedText, u"57600");
  EXPECT_EQ(view_.picture, BlackPicture());
  EXPECT_EQ(view_.pictureDescription, kBlackDescription);
  EXPECT_EQ(view_.caption, kForm1Caption);
  EXPECT_TRUE(view_.boxes.empty());
  EXPECT_TRUE(store_.files.empty());
  // The first entry is selected and the canvas shown before the file is read;
  // then the values a session's end may have kept are looked for.
  const TCallLog expected = {"speed 0",         "speed 0", "picture",
                             "read zhiban.ini", "speed 0", "read zhiban.ini.unsaved"};
  EXPECT_EQ(log_, expected);
}

TEST_F(PresenterTest, DamagedFileShowsTheBoxThenWhatWasReadBeforeIt) {
  Ini() = "7\r\n1x\r\nMonday from the file\r\n";
  Create();
  ASSERT_EQ(view_.boxes.size(), 1u);
  EXPECT_EQ(view_.boxes[0].first, u"Orvessa");
  EXPECT_EQ(view_.boxes[0].second, u"Invalid numeric input.");
  EXPECT_EQ(view_.edit1, u"7");
  EXPECT_EQ(view_.speedChoice, 0);
  EXPECT_EQ(view_.speedText, u"57600");
  EXPECT_EQ(view_.lines[0], GbkToUtf16(kDefaultRosterLines[0]));
  // The box comes before the controls show the file's values.
  EXPECT_EQ(log_.at(log_.size() - 3), "box");
}

TEST_F(PresenterTest, UnEditedLinesKeepTheirBytesEditedOnesAreGbk) {
  TDutyRoster roster;
  roster.SetLineAt(0, "\x81");                // a lone lead byte
  roster.SetLineAt(1, "\xff\xfe");            // bytes that begin no character
  roster.SetLineAt(2, "\x81\x30\x81\x30 x");  // a four-byte GB 18030 sequence
  roster.SetLineAt(3, "\xd5\xc5\xc8\xfd");    // 张三
  TLinkSettings link;
  link.SetPortNumber(4);
  link.SelectSpeed(1);
  Ini() = FormatSettings(roster, link);
  Create();
  EXPECT_EQ(view_.lines[3], u"张三");
  view_.lines[2] = view_.lines[2] + u"!";  // edited: what GBK cannot hold becomes "?"
  view_.lines[4] = u"李四";
  ASSERT_TRUE(presenter_->FormClose());

  TDutyRoster expected = roster;
  expected.SetLineAt(2, Utf16ToGbk(GbkToUtf16(roster.LineAt(2)) + u"!"));
  expected.SetLineAt(4, "\xc0\xee\xcb\xc4");  // 李四
  EXPECT_NE(expected.LineAt(2), roster.LineAt(2) + "!");
  EXPECT_EQ(Ini(), FormatSettings(expected, link));
}

// A NUL read from the file stays in an unedited line, whether the edit holds
// it (Qt) or ends the text there (Windows).
TEST_F(PresenterTest, UnEditedLinesKeepANulEditedOnesWhatTheEditHolds) {
  for (const bool endsTextAtNul : {false, true}) {
    SCOPED_TRACE(endsTextAtNul ? "the edit ends a text at a NUL" : "the edit holds a NUL");
    TDutyRoster roster;
    roster.SetLineAt(0, std::string("a\0b", 3));
    roster.SetLineAt(1, std::string("\0", 1));
    roster.SetLineAt(2, std::string("c\0d", 3));
    TLinkSettings link;
    Ini() = FormatSettings(roster, link);
    view_.endsTextAtNul = endsTextAtNul;
    Create();
    EXPECT_EQ(view_.lines[0], endsTextAtNul ? u"a" : std::u16string(u"a\0b", 3));
    view_.lines[2] = u"cd";
    ASSERT_TRUE(presenter_->FormClose());

    TDutyRoster expected = roster;
    expected.SetLineAt(2, "cd");
    EXPECT_EQ(Ini(), FormatSettings(expected, link));
  }
}

TEST_F(PresenterTest, SendUploadsWhileBusyAndShowsSundaysPage) {
  Create();
  view_.lines[TDutyRoster::kLines - 4] = u"星期日值班 张三";
  view_.SetPortPosition(8);
  view_.edit1 = u"12";  // typed, no position: the spin control keeps 8
  Forget();
  presenter_->Button1Click();

  EXPECT_EQ(portsAsked_, std::vector<int>{8});
  EXPECT_EQ(view_.edit1, u"8");  // Edit1 shows the port that was used
  TPageCanvas expectedCanvas = SetUpTestCanvas();
  const std::vector<std::uint8_t> stream = UploadStream(presenter_->Roster(), expectedCanvas, clock_);
  EXPECT_EQ(port_->bytes, stream);
  EXPECT_EQ(view_.picture,
            std::vector<std::uint8_t>(expectedCanvas.Bits(), expectedCanvas.Bits() + view_.picture.size()));
  EXPECT_NE(view_.picture, BlackPicture());
  // The day and its lines as sent, the edited one too.
  EXPECT_EQ(view_.pictureDescription,
            u"星期日：星期日值班 张三，分局总值  吴某乙，指 挥 室  郑某丙，值 班 员  冯某丁");
  EXPECT_EQ(view_.caption, kForm1Caption);
  EXPECT_TRUE(view_.boxes.empty());
  // The attempt goes into the send record under its lock, still busy; the file is read
  // first, for what changed there since the load.
  const TCallLog expected = {"read zhiban.ini",
                             "busy",
                             "open",
                             "lock zhiban.ini.sends",
                             "read zhiban.ini.sends",
                             "append zhiban.ini.sends",
                             "unlock zhiban.ini.sends",
                             "idle",
                             "picture"};
  EXPECT_EQ(log_, expected);
  EXPECT_EQ(port_->calls.back(), "close");
  const TSendRecordReading record = ParseSendRecord(store_.files["zhiban.ini.sends"]);
  ASSERT_EQ(record.records.size(), 1u);
  EXPECT_EQ(record.records[0].origin, "window");
  EXPECT_EQ(record.records[0].result, TSendResult::Sent);
  EXPECT_EQ(record.records[0].week, "2024-03-11");  // the clock's Sunday is that week's
  EXPECT_EQ(record.records[0].roster.LineAt(TDutyRoster::kLines - 4),
            presenter_->Roster().LineAt(TDutyRoster::kLines - 4));
}

TEST_F(PresenterTest, ASendRecordThatCannotBeWrittenChangesNothingTheWindowShows) {
  Create();
  store_.readOnly = true;
  Forget();
  presenter_->Button1Click();
  EXPECT_EQ(port_->bytes.size(), kUploadStreamSize);
  EXPECT_EQ(view_.caption, kForm1Caption);
  EXPECT_TRUE(view_.boxes.empty());
  EXPECT_EQ(store_.files.count("zhiban.ini.sends"), 0u);
}

TEST_F(PresenterTest, APortThatDoesNotOpenGivesComErrorForTheRestOfTheRun) {
  Create();
  opens_ = false;
  presenter_->Button1Click();
  EXPECT_EQ(view_.caption, u"Com error");
  EXPECT_EQ(view_.picture, BlackPicture());
  EXPECT_EQ(view_.pictureDescription, kBlackDescription);
  EXPECT_TRUE(view_.boxes.empty());
  EXPECT_FALSE(view_.busy);
  opens_ = true;
  presenter_->Button1Click();
  EXPECT_EQ(port_->bytes.size(), kUploadStreamSize);
  EXPECT_EQ(view_.caption, u"Com error");
  EXPECT_EQ(view_.pictureDescription, kSundayDescription);
}

struct TSendFailure {
  const char* name;
  std::u16string speedText;
  int failingCall;      // of the port, -1 for none
  std::string failure;  // what it throws then, in the system's words
  std::u16string box;
  std::size_t bytesWritten;
  bool pagesDrawn;  // before the failure; the preview then says Sunday's page
  friend void PrintTo(const TSendFailure& c, std::ostream* out) { *out << c.name; }
};

class PresenterSendFailureTest : public PresenterTest, public testing::WithParamInterface<TSendFailure> {};

TEST_P(PresenterSendFailureTest, ShowsTheBoxEndsBusyAndKeepsTheCaption) {
  const TSendFailure& c = GetParam();
  Create();
  view_.SelectSpeed(-1);
  view_.speedText = c.speedText;
  failingCall_ = c.failingCall;
  failure_ = c.failure;
  Forget();
  presenter_->Button1Click();
  ASSERT_EQ(view_.boxes.size(), 1u);
  EXPECT_EQ(view_.boxes[0].first, u"Orvessa");
  EXPECT_EQ(view_.boxes[0].second, c.box);
  EXPECT_EQ(port_->bytes.size(), c.bytesWritten);
  EXPECT_FALSE(view_.busy);
  EXPECT_EQ(view_.caption, kForm1Caption);
  EXPECT_EQ(log_.back(), "picture");
  EXPECT_EQ(view_.pictureDescription, c.pagesDrawn ? kSundayDescription : kBlackDescription);
  EXPECT_EQ(view_.picture == BlackPicture(), !c.pagesDrawn);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, PresenterSendFailureTest,
    testing::Values(
        TSendFailure{"SpeedNoNumber", u"abc", -1, "", u"'abc' is not a valid integer value.", 0, false},
        TSendFailure{"SpeedGbk", u"九", -1, "", u"'九' is not a valid integer value.", 0, false},
        // Call 0 sets mark parity, call 1 writes the address, call 2 sets space.
        TSendFailure{"WriteFails", u"9600", 3, TFakePort::kFailure,
                     u"Cannot write to com1: Input/output error.", 1, true},
        // strerror in a zh_CN.UTF-8 session.
        TSendFailure{"WriteFailsInTheLocalesWords", u"9600", 3, "Cannot write to com1: 输入/输出错误",
                     u"Cannot write to com1: 输入/输出错误.", 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PresenterTest, CloseSavesWhatTheControlsHold) {
  Create();
  view_.SetPortPosition(2);
  view_.SelectSpeed(-1);
  view_.speedText = u"9600";  // typed: saved as no choice
  view_.lines[1] = u"新 文本";
  view_.lines[27] = u"";
  EXPECT_TRUE(presenter_->FormClose());
  TDutyRoster roster;
  roster.SetLineAt(1, "\xd0\xc2 \xce\xc4\xb1\xbe");
  roster.SetLineAt(27, "");
  TLinkSettings link;
  link.SetPortNumber(2);
  link.SelectSpeed(-1);
  EXPECT_EQ(Ini(), FormatSettings(roster, link));
  EXPECT_TRUE(view_.boxes.empty());
}

TEST_F(PresenterTest, AFailedSaveShowsTheBoxEachTimeAndKeepsTheWindowOpen) {
  Ini() = "2\r\n0\r\n";
  store_.readOnly = true;
  Create();
  for (std::size_t attempt = 1; attempt <= 2; ++attempt) {
    EXPECT_FALSE(presenter_->FormClose());
    ASSERT_EQ(view_.boxes.size(), attempt);
    EXPECT_EQ(view_.boxes.back().second, u"File access denied.");
  }
  EXPECT_EQ(Ini(), "2\r\n0\r\n");
  store_.readOnly = false;
  EXPECT_TRUE(presenter_->FormClose());
  EXPECT_EQ(Ini(), FormatSettings(presenter_->Roster(), presenter_->Link()));
}

struct TFailedLoad {
  const char* name;
  std::string file;
  bool unreadable;
  friend void PrintTo(const TFailedLoad& c, std::ostream* out) { *out << c.name; }
};

class PresenterFailedLoadTest : public PresenterTest, public testing::WithParamInterface<TFailedLoad> {};

// The roster the operator had is kept beside the defaults that the save
// writes, once: a later save leaves the backup alone.
TEST_P(PresenterFailedLoadTest, TheFirstSaveKeepsTheFileAsBak) {
  const TFailedLoad& c = GetParam();
  Ini() = c.file;
  store_.unreadable = c.unreadable;
  Create();
  ASSERT_EQ(view_.boxes.size(), 1u);
  store_.unreadable = false;
  EXPECT_TRUE(presenter_->FormClose());
  EXPECT_EQ(store_.files["zhiban.ini.bak"], c.file);
  EXPECT_EQ(Ini(), FormatSettings(presenter_->Roster(), presenter_->Link()));
  view_.lines[0] = u"edited";
  presenter_->SessionEnd();
  EXPECT_EQ(presenter_->Roster().LineAt(0), "edited");
  EXPECT_EQ(Ini(), FormatSettings(presenter_->Roster(), presenter_->Link()));
  EXPECT_EQ(store_.files["zhiban.ini.bak"], c.file);
  EXPECT_EQ(view_.boxes.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Loads, PresenterFailedLoadTest,
                         testing::Values(
                             // Saved by Notepad: a byte-order mark before the port number.
                             TFailedLoad{"ByteOrderMark",
                                         "\xef\xbb\xbf"
                                         "3\r\n1\r\nMonday\r\n",
                                         false},
                             // Could not be read at all: moved aside rather than copied.
                             TFailedLoad{"Unreadable", "3\r\n1\r\nMonday\r\n", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PresenterTest, NoBackupAfterAGoodLoadNoSaveWhenTheBackupFails) {
  Ini() = "3\r\n1\r\n";
  Create();
  EXPECT_TRUE(presenter_->FormClose());
  EXPECT_EQ(store_.files.count("zhiban.ini.bak"), 0u);

  Ini() = "x\r\n";
  Create();
  store_.readOnly = true;
  EXPECT_FALSE(presenter_->FormClose());
  EXPECT_EQ(view_.boxes.back().second, u"File access denied.");
  EXPECT_EQ(Ini(), "x\r\n");
  store_.readOnly = false;
  EXPECT_TRUE(presenter_->FormClose());
  EXPECT_EQ(store_.files["zhiban.ini.bak"], "x\r\n");
}

TEST_F(PresenterTest, SessionEndSavesAndNeverShowsABox) {
  Create();
  view_.lines[0] = u"edited";
  EXPECT_TRUE(presenter_->SessionEnd());
  EXPECT_EQ(Ini(), FormatSettings(presenter_->Roster(), presenter_->Link()));
  EXPECT_EQ(presenter_->Roster().LineAt(0), "edited");
  EXPECT_TRUE(console_.empty());
  store_.readOnly = true;
  EXPECT_FALSE(presenter_->SessionEnd());
  EXPECT_TRUE(view_.boxes.empty());
}

TEST_F(PresenterTest, LineFitCountsCellsAsThePageDraws) {
  TDutyRoster roster;
  roster.SetLineAt(0, std::string(17, '\xff'));  // read: 17 bytes that begin no character
  roster.SetLineAt(1, "\xd5\xc5\xc8\xfd");       // 张三
  Ini() = FormatSettings(roster, TLinkSettings());
  Create();
  const struct {
    int index;
    std::u16string text;  // typed; empty keeps what was read
    int cells, cutAt;
  } cases[] = {
      {0, u"", 17, 16},
      {1, u"", 4, -1},
      {2, u"0123456789abcdef", 16, -1},
      {2, u"0123456789abcdefg", 17, 16},
      {2, u"x值班领导值班领导", 17, 8},  // the last character cut in half
      {2, u"值班领导值班领导员", 18, 8},
      {2, u"😀0123456789abcde", 16, -1},  // not in GBK: one "?", one cell, for the pair
      {2, u"😀0123456789abcdef", 17, 17},
  };
  for (const auto& c : cases) {
    if (!c.text.empty()) view_.lines[c.index] = c.text;
    const TLineFit fit = presenter_->LineFit(c.index);
    EXPECT_EQ(fit.cells, c.cells) << c.index << " " << c.cells;
    EXPECT_EQ(fit.cutAt, c.cutAt) << c.index << " " << c.cells;
  }
  EXPECT_EQ(TForm1Presenter::LineCutNote(18), u"显示屏只显示前 16 格，本行共 18 格");
}

// Every line shown is marked where the panel cuts it, or unmarked; an edit
// marks its line anew.
TEST_F(PresenterTest, EachLineShownOrChangedIsMarkedWhereThePanelCutsIt) {
  TDutyRoster roster;
  roster.SetLineAt(5, Utf16ToGbk(u"值班领导  周某甲A"));  // 17 cells
  Ini() = FormatSettings(roster, TLinkSettings());
  Create();
  for (int i = 0; i < TDutyRoster::kLines; ++i) {
    EXPECT_EQ(view_.cuts[i].cutAt, i == 5 ? 9 : -1) << i;
    EXPECT_EQ(view_.cuts[i].note, i == 5 ? u"显示屏只显示前 16 格，本行共 17 格" : u"") << i;
  }
  const struct {
    std::u16string text;
    int cutAt;
    std::u16string note;
  } cases[] = {
      {u"值班领导  周某甲", -1, u""},
      {u"值班领导  周某甲乙", 9, u"显示屏只显示前 16 格，本行共 18 格"},
      {u"", -1, u""},
      {u"0123456789abcdefghij", 16, u"显示屏只显示前 16 格，本行共 20 格"},
  };
  for (const auto& c : cases) {
    view_.lines[0] = c.text;
    presenter_->RosterLineChanged(0);
    EXPECT_EQ(view_.cuts[0].cutAt, c.cutAt) << c.cutAt;
    EXPECT_EQ(view_.cuts[0].note, c.note) << c.cutAt;
  }
}

// Leaving Edit1 shows the port the spin control holds: the typed number
// when it is one, otherwise the port it held.
TEST_F(PresenterTest, LeavingEdit1ShowsThePortHeld) {
  Create();
  view_.SetPortPosition(3);
  const struct {
    std::u16string typed, shown;
  } cases[] = {{u"7", u"7"}, {u"12", u"7"}, {u"x", u"7"}, {u" 5 ", u"5"}};
  for (const auto& c : cases) {
    view_.edit1 = c.typed;
    presenter_->Edit1Exit();
    EXPECT_EQ(view_.edit1, c.shown) << std::string(c.typed.begin(), c.typed.end());
  }
  EXPECT_EQ(presenter_->Link().PortNumber(), 5);
}

TEST_F(PresenterTest, SpeedCompletionIsOverTheSpeedList) {
  Create();
  const TEntryCompletion one = presenter_->CompleteSpeed(u"1");
  EXPECT_EQ(one.entry, 1);
  EXPECT_EQ(one.text, u"115200");
  EXPECT_EQ(presenter_->CompleteSpeed(u"9").entry, -1);
  EXPECT_EQ(TForm1Presenter::SpeedEntries(), (std::vector<std::u16string>{u"57600", u"115200"}));
}

}  // namespace
