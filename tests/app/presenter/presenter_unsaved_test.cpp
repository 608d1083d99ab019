// The desktop session ends while the window's save cannot be made: no one is
// there to answer a box, so the window's values are kept beside the file,
// standard error says so, and the next start takes them back.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "app/presenter/form1_presenter.h"
#include "app/presenter/unsaved_values.h"
#include "roster/settings_format.h"
#include "fake_view.h"
#include "presenter_fixture.h"

namespace {

// The file the window loads: port 3, "line N" (from 0).
TSettingsFields Loaded() {
  TSettingsFields fields;
  for (int i = 0; i < TDutyRoster::kLines; ++i) fields.roster.SetLineAt(i, "line " + std::to_string(i));
  fields.link.SetPortNumber(3);
  return fields;
}

std::string LoadedFile() { return FormatSettings(Loaded().roster, Loaded().link); }

struct TUnsavedCase {
  const char* name;
  // What keeps the save from being made, and ends it.
  std::function<void(TMemoryStore&)> block;
  std::function<void(TMemoryStore&)> unblock;
  const char* reason;  // in the console's line
  friend void PrintTo(const TUnsavedCase& c, std::ostream* out) { *out << c.name; }
};

const TUnsavedCase kUnsavedCases[] = {
    {"LockHeldElsewhere", [](TMemoryStore& s) { s.lockHeld = true; },
     [](TMemoryStore& s) { s.lockHeld = false; }, "its lock zhiban.ini.lock was not free within 5 s"},
    // Another program changed the line this window changed: the file must
    // be kept as .bak first, and cannot be.
    {"BackupCannotBeMade",
     [](TMemoryStore& s) {
       TSettingsFields there = Loaded();
       there.roster.SetLineAt(0, "there");
       s.files[kSettingsFileName] = FormatSettings(there.roster, there.link);
       s.unwritable = "zhiban.ini.bak";
     },
     [](TMemoryStore& s) { s.unwritable.clear(); }, "File access denied"},
    {"FileCannotBeWritten", [](TMemoryStore& s) { s.unwritable = kSettingsFileName; },
     [](TMemoryStore& s) { s.unwritable.clear(); }, "File access denied"},
};

class PresenterUnsavedTest : public PresenterTest, public testing::WithParamInterface<TUnsavedCase> {};

// Edited here: line 0 and the port. Meanwhile line 9 changes in the file.
TEST_P(PresenterUnsavedTest, TheWindowsValuesAreKeptAndTakenBackAtTheNextStart) {
  const TUnsavedCase& c = GetParam();
  Ini() = LoadedFile();
  Create();
  view_.lines[0] = u"here";
  view_.SetPortPosition(6);
  c.block(store_);
  const std::string fileThen = Ini();

  EXPECT_FALSE(presenter_->SessionEnd());
  EXPECT_TRUE(view_.boxes.empty());
  EXPECT_TRUE(view_.notices.empty());
  EXPECT_EQ(Ini(), fileThen);
  TSettingsFields mine = Loaded();
  mine.roster.SetLineAt(0, "here");
  mine.link.SetPortNumber(6);
  EXPECT_EQ(store_.files["zhiban.ini.unsaved"], FormatUnsavedValues({mine, Loaded()}));
  ASSERT_EQ(console_.size(), 1u);
  EXPECT_NE(console_[0].find("zhiban.ini not saved"), std::string::npos) << console_[0];
  EXPECT_NE(console_[0].find(c.reason), std::string::npos) << console_[0];
  EXPECT_NE(console_[0].find("kept in zhiban.ini.unsaved"), std::string::npos) << console_[0];

  // The program ended; another writes line 9; the window starts again.
  c.unblock(store_);
  TSettingsFields onDisk;
  ParseSettings(Ini(), onDisk.roster, onDisk.link);
  onDisk.roster.SetLineAt(9, "later");
  Ini() = FormatSettings(onDisk.roster, onDisk.link);
  console_.clear();
  Create();
  EXPECT_EQ(view_.lines[0], u"here");
  EXPECT_EQ(view_.edit1, u"6");
  EXPECT_EQ(view_.lines[9], u"later");
  EXPECT_EQ(view_.lines[1], u"line 1");
  ASSERT_EQ(console_.size(), 1u);
  EXPECT_NE(console_[0].find("took back"), std::string::npos) << console_[0];
  EXPECT_NE(console_[0].find("zhiban.ini.unsaved"), std::string::npos) << console_[0];

  // Saved now: the kept file has served, and a later start takes nothing back.
  EXPECT_TRUE(presenter_->FormClose());
  TSettingsFields saved = mine;
  saved.roster.SetLineAt(9, "later");
  EXPECT_EQ(Ini(), FormatSettings(saved.roster, saved.link));
  EXPECT_EQ(store_.files.count("zhiban.ini.unsaved"), 0u);
  console_.clear();
  Create();
  EXPECT_TRUE(console_.empty());
  EXPECT_EQ(presenter_->Roster(), saved.roster);
}

INSTANTIATE_TEST_SUITE_P(SessionEnds, PresenterUnsavedTest, testing::ValuesIn(kUnsavedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the kept values cannot be written either, standard error says that.
TEST_F(PresenterTest, ValuesThatCannotBeKeptEitherAreReported) {
  Ini() = LoadedFile();
  Create();
  view_.lines[0] = u"here";
  store_.readOnly = true;
  EXPECT_FALSE(presenter_->SessionEnd());
  EXPECT_EQ(store_.files.count("zhiban.ini.unsaved"), 0u);
  ASSERT_EQ(console_.size(), 1u);
  EXPECT_NE(
      console_[0].find("nor could the window's values be kept in zhiban.ini.unsaved: File access denied"),
      std::string::npos)
      << console_[0];
  EXPECT_TRUE(view_.boxes.empty());
}

// A line the window had changed and another program changed since: the
// start shows the window's, and the next save keeps the other's file as
// .bak and says so, as a save in the same session would have.
TEST_F(PresenterTest, ALineChangedOnBothSidesSinceIsANoticeAtTheNextSave) {
  Ini() = LoadedFile();
  Create();
  view_.lines[2] = u"here";
  store_.lockHeld = true;
  EXPECT_FALSE(presenter_->SessionEnd());
  store_.lockHeld = false;
  TSettingsFields there = Loaded();
  there.roster.SetLineAt(2, "there");
  Ini() = FormatSettings(there.roster, there.link);
  const std::string thereFile = Ini();
  Create();
  EXPECT_EQ(view_.lines[2], u"here");
  EXPECT_TRUE(presenter_->FormClose());
  EXPECT_EQ(store_.files["zhiban.ini.bak"], thereFile);
  ASSERT_EQ(view_.notices.size(), 1u);
  EXPECT_NE(view_.notices[0].second.find(u"星期一第3行"), std::u16string::npos);
  EXPECT_EQ(presenter_->Roster().LineAt(2), "here");
}

// A kept file that does not read is left alone and named.
TEST_F(PresenterTest, ADamagedKeptFileIsLeftAndNamed) {
  Ini() = LoadedFile();
  store_.files["zhiban.ini.unsaved"] = "x\r\n";
  Create();
  EXPECT_EQ(presenter_->Roster(), Loaded().roster);
  ASSERT_EQ(console_.size(), 1u);
  EXPECT_NE(console_[0].find("zhiban.ini.unsaved not taken back: Invalid numeric input"), std::string::npos)
      << console_[0];
  EXPECT_TRUE(presenter_->FormClose());
  EXPECT_EQ(store_.files["zhiban.ini.unsaved"], "x\r\n");
}

}  // namespace
