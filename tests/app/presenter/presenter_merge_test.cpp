// TForm1's save when another program (the tool's set or import, a second
// window) wrote the settings file while the window was open: the fields each
// side changed, what is kept as zhiban.ini.bak and what the box says.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "app/presenter/form1_presenter.h"
#include "link/upload.h"
#include "roster/exchange/rota.h"
#include "roster/settings_format.h"
#include "fake_view.h"
#include "test_page.h"
#include "presenter_fixture.h"

namespace {

// The file the window loads: port 3, speed choice 0, "line N" (from 0).
TSettingsFields Loaded() {
  TSettingsFields fields;
  for (int i = 0; i < TDutyRoster::kLines; ++i) fields.roster.SetLineAt(i, "line " + std::to_string(i));
  fields.link.SetPortNumber(3);
  return fields;
}

struct TMergeCase {
  const char* name;
  // What the other program does to the file, as it has it.
  std::function<void(TMemoryStore&)> elsewhere;
  // What the operator does in the window.
  std::function<void(TFakeView&)> here;
  // The fields saved: the loaded ones changed so.
  std::function<void(TSettingsFields&)> saved;
  bool keptAsBak;
  std::u16string box;  // after FormClose; empty for none
  friend void PrintTo(const TMergeCase& c, std::ostream* out) { *out << c.name; }
};

// The other program writes the file as the tool's set does.
std::function<void(TMemoryStore&)> Writes(std::function<void(TSettingsFields&)> change) {
  return [change](TMemoryStore& store) {
    TSettingsFields fields = Loaded();
    change(fields);
    store.files[kSettingsFileName] = FormatSettings(fields.roster, fields.link);
  };
}

const std::u16string kBothChanged = u"在本窗口打开期间，其他程序也修改了 zhiban.ini 的";
const std::u16string kKept = u"：已保存本窗口的内容，磁盘上原来的文件保留为 zhiban.ini.bak.";

const TMergeCase kMergeCases[] = {
    {"NothingChangedElsewhere", [](TMemoryStore&) {}, [](TFakeView& v) { v.lines[0] = u"here"; },
     [](TSettingsFields& f) { f.roster.SetLineAt(0, "here"); }, false, u""},
    {"OtherFieldsChangedElsewhere", Writes([](TSettingsFields& f) {
       f.roster.SetLineAt(4, "there");
       f.link.SetPortNumber(7);
       f.link.SelectSpeed(1);
     }),
     [](TFakeView& v) { v.lines[0] = u"here"; },
     [](TSettingsFields& f) {
       f.roster.SetLineAt(0, "here");
       f.roster.SetLineAt(4, "there");
       f.link.SetPortNumber(7);
       f.link.SelectSpeed(1);
     },
     false, u""},
    {"ALineChangedOnBothSides", Writes([](TSettingsFields& f) {
       f.roster.SetLineAt(2, "there");
       f.roster.SetLineAt(27, "there");
     }),
     [](TFakeView& v) { v.lines[2] = u"here"; },
     [](TSettingsFields& f) {
       f.roster.SetLineAt(2, "here");
       f.roster.SetLineAt(27, "there");
     },
     true, kBothChanged + u"星期一第3行" + kKept},
    {"PortAndSpeedChangedOnBothSides", Writes([](TSettingsFields& f) {
       f.link.SetPortNumber(5);
       f.link.SelectSpeed(1);
     }),
     [](TFakeView& v) {
       v.SetPortPosition(6);
       v.SelectSpeed(-1);
       v.speedText = u"9600";  // typed: no entry chosen
     },
     [](TSettingsFields& f) {
       f.link.SetPortNumber(6);
       f.link.SelectSpeed(-1);
     },
     true, kBothChanged + u"串口号、波特率" + kKept},
    {"TheSameChangeOnBothSides", Writes([](TSettingsFields& f) { f.roster.SetLineAt(25, "same"); }),
     [](TFakeView& v) { v.lines[25] = u"same"; }, [](TSettingsFields& f) { f.roster.SetLineAt(25, "same"); },
     false, u""},
    {"FileRemovedElsewhere", [](TMemoryStore& s) { s.files.erase(kSettingsFileName); },
     [](TFakeView& v) { v.lines[0] = u"here"; }, [](TSettingsFields& f) { f.roster.SetLineAt(0, "here"); },
     false, u""},
    {"FileDamagedElsewhere", [](TMemoryStore& s) { s.files[kSettingsFileName] = "3\r\nfast\r\n"; },
     [](TFakeView& v) { v.lines[0] = u"here"; }, [](TSettingsFields& f) { f.roster.SetLineAt(0, "here"); },
     true, u"在本窗口打开期间，zhiban.ini 被其他程序改得无法读取" + kKept},
};

class PresenterMergeTest : public PresenterTest,
                           public testing::WithParamInterface<std::tuple<TMergeCase, bool>> {};

// The window loads Loaded().
void WriteLoaded(TMemoryStore& store) {
  const TSettingsFields loaded = Loaded();
  store.files[kSettingsFileName] = FormatSettings(loaded.roster, loaded.link);
}

// Closed by Exit or the title bar (FormClose), or at the end of the desktop
// session, which shows no box.
TEST_P(PresenterMergeTest, EachSideKeepsWhatItChanged) {
  const auto& [c, sessionEnd] = GetParam();
  WriteLoaded(store_);
  TForm1Presenter& presenter = Create();
  c.here(view_);
  c.elsewhere(store_);
  const std::optional<std::string> elsewhere =
      store_.files.count(kSettingsFileName) ? std::optional(store_.files[kSettingsFileName]) : std::nullopt;

  if (sessionEnd)
    EXPECT_TRUE(presenter.SessionEnd());
  else
    EXPECT_TRUE(presenter.FormClose());

  TSettingsFields saved = Loaded();
  c.saved(saved);
  EXPECT_EQ(Ini(), FormatSettings(saved.roster, saved.link));
  if (c.keptAsBak)
    EXPECT_EQ(store_.files["zhiban.ini.bak"], elsewhere);
  else
    EXPECT_EQ(store_.files.count("zhiban.ini.bak"), 0u);
  // The note is a notice, never an error.
  EXPECT_TRUE(view_.boxes.empty());
  if (sessionEnd || c.box.empty()) {
    EXPECT_TRUE(view_.notices.empty());
  } else {
    ASSERT_EQ(view_.notices.size(), 1u);
    EXPECT_EQ(view_.notices[0].first, u"Orvessa");
    EXPECT_EQ(view_.notices[0].second, c.box);
  }
  // The controls show what was taken in.
  EXPECT_EQ(presenter.Roster(), saved.roster);
  EXPECT_EQ(presenter.Link().PortNumber(), saved.link.PortNumber());
  EXPECT_EQ(presenter.Link().SpeedChoice(), saved.link.SpeedChoice());
}

INSTANTIATE_TEST_SUITE_P(Saves, PresenterMergeTest,
                         testing::Combine(testing::ValuesIn(kMergeCases), testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "AtSessionEnd" : "");
                         });

// The file is read again and written under its lock, the backup too.
TEST_F(PresenterTest, TheMergingSaveHoldsTheLockFromItsReadToItsWrite) {
  WriteLoaded(store_);
  Create();
  view_.lines[0] = u"here";
  Writes([](TSettingsFields& f) { f.roster.SetLineAt(0, "there"); })(store_);
  Forget();
  EXPECT_TRUE(presenter_->FormClose());
  const TCallLog expected = {
      "lock zhiban.ini",  "read zhiban.ini",   "read zhiban.ini", "write zhiban.ini.bak",
      "write zhiban.ini", "unlock zhiban.ini", "notice"};
  EXPECT_EQ(log_, expected);
}

// A lock another program keeps: nothing is read or written, the window
// stays open and the next close tries again.
TEST_F(PresenterTest, ALockHeldElsewhereKeepsTheWindowOpenWithItsMessage) {
  WriteLoaded(store_);
  Create();
  view_.lines[0] = u"here";
  store_.lockHeld = true;
  Forget();
  EXPECT_FALSE(presenter_->FormClose());
  EXPECT_FALSE(presenter_->SessionEnd());
  ASSERT_EQ(view_.boxes.size(), 1u);
  EXPECT_EQ(
      view_.boxes[0].second,
      u"zhiban.ini is being changed by another program: its lock zhiban.ini.lock was not free within 5 s.");
  // The session's end keeps the window's values beside the file.
  const TCallLog expected = {"lock zhiban.ini", "box", "lock zhiban.ini", "write zhiban.ini.unsaved"};
  EXPECT_EQ(log_, expected);
  store_.lockHeld = false;
  EXPECT_TRUE(presenter_->FormClose());
  EXPECT_EQ(presenter_->Roster().LineAt(0), "here");
  EXPECT_EQ(Ini(), FormatSettings(presenter_->Roster(), presenter_->Link()));
  EXPECT_EQ(store_.files.count("zhiban.ini.unsaved"), 0u);
}

// The session's save took in another program's line and the session went
// on: the next save counts that line as unchanged here and keeps it, also
// when the other program has changed it again since.
TEST_F(PresenterTest, ALaterSaveKeepsWhatAnEarlierOneTookIn) {
  WriteLoaded(store_);
  Create();
  Writes([](TSettingsFields& f) { f.roster.SetLineAt(4, "first"); })(store_);
  presenter_->SessionEnd();
  EXPECT_EQ(view_.lines[4], u"first");
  EXPECT_TRUE(presenter_->FormClose());
  EXPECT_EQ(presenter_->Roster().LineAt(4), "first");
  Writes([](TSettingsFields& f) { f.roster.SetLineAt(4, "second"); })(store_);
  EXPECT_TRUE(presenter_->FormClose());
  TSettingsFields expected = Loaded();
  expected.roster.SetLineAt(4, "second");
  EXPECT_EQ(Ini(), FormatSettings(expected.roster, expected.link));
  EXPECT_TRUE(view_.boxes.empty());
}

}  // namespace

namespace {

// Another program (the daily send --rota, set) wrote the file while the
// window was open: the Send takes in what it wrote where the operator
// changed nothing, keeps what the operator changed, shows it and uploads
// what the controls then show. Nothing is written.
TEST_F(PresenterTest, SendTakesInWhatAnotherProgramWroteSinceTheLoad) {
  WriteLoaded(store_);
  Create();
  view_.lines[2] = u"here";
  Writes([](TSettingsFields& f) {
    f.roster.SetLineAt(2, "there");  // changed on both sides: the operator's stands
    f.roster.SetLineAt(9, "written");
    f.link.SetPortNumber(5);
  })(store_);
  const std::string written = Ini();
  presenter_->Button1Click();

  TSettingsFields sent = Loaded();
  sent.roster.SetLineAt(2, "here");
  sent.roster.SetLineAt(9, "written");
  EXPECT_EQ(portsAsked_, std::vector<int>{5});
  EXPECT_EQ(view_.lines[9], u"written");
  EXPECT_EQ(view_.edit1, u"5");
  EXPECT_EQ(view_.lines[2], u"here");
  TPageCanvas canvas = SetUpTestCanvas();
  EXPECT_EQ(port_->bytes, UploadStream(sent.roster, canvas, clock_));
  EXPECT_EQ(Ini(), written);
  EXPECT_TRUE(view_.boxes.empty());

  // The close still finds the line both changed: the file as the other
  // program left it is kept and the notice names the line.
  EXPECT_TRUE(presenter_->FormClose());
  EXPECT_EQ(store_.files["zhiban.ini.bak"], written);
  ASSERT_EQ(view_.notices.size(), 1u);
  EXPECT_EQ(view_.notices[0].second, kBothChanged + u"星期一第3行" + kKept);
  sent.link.SetPortNumber(5);
  EXPECT_EQ(Ini(), FormatSettings(sent.roster, sent.link));
}

// A file that no longer reads, or is gone, leaves the controls as they are.
TEST_F(PresenterTest, SendWithTheFileDamagedOrGoneSendsTheControls) {
  for (const bool gone : {false, true}) {
    WriteLoaded(store_);
    Create();
    view_.lines[2] = u"here";
    if (gone)
      store_.files.erase(kSettingsFileName);
    else
      Ini() = "3\r\nfast\r\n";
    port_->bytes.clear();
    presenter_->Button1Click();
    TSettingsFields sent = Loaded();
    sent.roster.SetLineAt(2, "here");
    TPageCanvas canvas = SetUpTestCanvas();
    EXPECT_EQ(port_->bytes, UploadStream(sent.roster, canvas, clock_)) << gone;
    EXPECT_TRUE(view_.boxes.empty());
  }
}

}  // namespace

namespace {

// The window's save of a day is a person's change: the next send from the
// rota keeps that day, while the days the daily send wrote into the file
// while the window was open, which the operator left alone, follow the rota.
TEST_F(PresenterTest, TheWindowsSaveOfADayIsAPersonsChangeAtTheNextSendFromTheRota) {
  const TDate tuesday{2024, 3, 12}, wednesday{2024, 3, 13};  // of the week of clock_
  TRota rota;
  rota.days[tuesday] = {2, {"tue 1", "tue 2", "tue 3", "tue 4"}};
  rota.days[wednesday] = {3, {"wed 1", "wed 2", "wed 3", "wed 4"}};
  WriteLoaded(store_);
  Create();
  // The daily send writes both days and their base while the window is open.
  TRotaBase base;
  Writes([&](TSettingsFields& f) {
    for (const auto& [date, row] : rota.days) {
      base[date] = row.lines;
      for (int line = 1; line <= TDutyRoster::kLinesPerDay; ++line)
        f.roster.SetLine(RosterDayOf(date), line, row.lines[line - 1]);
    }
  })(store_);
  view_.lines[RosterIndex(3, 2)] = u"stands in: wang";
  ASSERT_TRUE(presenter_->FormClose());

  TDutyRoster saved;
  TLinkSettings link;
  ParseSettings(Ini(), saved, link);
  const TRotaWeek week = WeekOfRota(rota, tuesday, saved, base);
  EXPECT_EQ(week.days[1].from, TDayFrom::Rota);
  EXPECT_EQ(week.days[2].from, TDayFrom::Changed);
  EXPECT_FALSE(week.days[2].rotaChanged);
  const TDayLines kept = {"wed 1", "stands in: wang", "wed 3", "wed 4"};
  EXPECT_EQ(LinesOfDay(week.roster, 3), kept);
  EXPECT_EQ(LinesOfDay(week.roster, 2), rota.days[tuesday].lines);
  EXPECT_EQ(week.days[0].from, TDayFrom::Settings);
}

}  // namespace
