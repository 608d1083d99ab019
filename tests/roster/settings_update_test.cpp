// One read-modify-write of the settings file, through a store that records
// what it was asked to do and fails where told.
#include "roster/settings_update.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "roster/settings_format.h"

namespace {

using TStep = ESettingsUpdateError::TStep;

// Keeps files in memory and writes each call that reaches it into one log, so a test can compare
// the order of lock, read, write and unlock as a whole. The flags make a chosen step fail. The
// operations an update has no need of throw, so that a call to one cannot pass unnoticed.
class TRecordingStore : public TFileStore {
 public:
  // Logs its own release from the destructor. It holds a reference to the store's log, so it must
  // be destroyed before the store is.
  struct TLock : TFileLock {
    explicit TLock(std::vector<std::string>& log) : log(log) {}
    ~TLock() override { log.push_back("unlock"); }
    std::vector<std::string>& log;
  };

  std::optional<std::string> ReadFile(const std::string& path) override {
    // Logged before the failure is thrown, so the log shows a refused read as an attempt. A path
    // missing from the map gives nullopt, which is how an absent file differs from an unreadable
    // one.
    log.push_back("read " + path);
    if (failRead) throw EInOutError(EInOutError::kAccessDenied, "Permission denied");
    const auto found = files.find(path);
    return found == files.end() ? std::nullopt : std::optional(found->second);
  }
  TFileKind KindOf(const std::string&) override { throw std::logic_error("not used"); }
  std::string ReadAtMost(const std::string&, std::size_t) override { throw std::logic_error("not used"); }
  void ReplaceFile(const std::string& path, std::string_view bytes) override {
    log.push_back("write " + path);
    if (failWrite) throw EInOutError(EInOutError::kDiskFull, "No space left on device");
    // Reached only when the write succeeds: a refused write is in the log but leaves the contents
    // as they were.
    files[path] = bytes;
  }
  void RenameFile(const std::string&, const std::string&) override { throw std::logic_error("not used"); }
  void RemoveFile(const std::string&) override { throw std::logic_error("not used"); }
  void AppendLine(const std::string&, std::string_view) override { throw std::logic_error("not used"); }
  std::unique_ptr<TFileLock> LockForUpdate(const std::string& path, std::chrono::milliseconds wait) override {
    // All three failures leave before "lock" is logged and before a TLock exists, so a lock that
    // was not obtained adds neither "lock" nor "unlock" to the log.
    if (lockTimesOut) throw EFileLockTimeout(path, LockFileName(path), wait);
    if (lockFileUnusable)
      throw ELockFileError(EInOutError(EInOutError::kUnmapped, "Is a directory"), LockFileName(path));
    if (failLock) throw EInOutError(EInOutError::kAccessDenied, "Permission denied");
    log.push_back("lock " + path);
    return std::make_unique<TLock>(log);
  }

  std::map<std::string, std::string> files;
  std::vector<std::string> log;
  bool failRead = false;
  bool failWrite = false;
  bool failLock = false;
  bool lockTimesOut = false;
  bool lockFileUnusable = false;
};

TEST(UpdateSettingsFile, TheLockIsHeldFromBeforeTheReadUntilAfterTheWrite) {
  TRecordingStore store;
  TDutyRoster roster;
  // A line already in the file shows that the change is given what was read, not defaults, and
  // that the write keeps what the change did not touch.
  roster.SetLine(2, 3, "kept");
  store.files["zb.ini"] = FormatSettings(roster, TLinkSettings());
  UpdateSettingsFile(store, "zb.ini", kFileLockWait, [&](TSettingsFields& fields) {
    EXPECT_EQ(fields.roster.Line(2, 3), "kept");
    fields.roster.SetLine(1, 1, "changed");
    return true;
  });
  // Comparing the whole log also rules out extra calls. "unlock" is already there because the lock
  // is released before UpdateSettingsFile returns.
  EXPECT_EQ(store.log, (std::vector<std::string>{"lock zb.ini", "read zb.ini", "write zb.ini", "unlock"}));
  // The same edit on the test's own roster gives the expected text, which must hold both "kept"
  // and "changed".
  roster.SetLine(1, 1, "changed");
  EXPECT_EQ(store.files["zb.ini"], FormatSettings(roster, TLinkSettings()));
}

// A file that goes with the settings (the rota's base) is written after
// them, under the same lock, whether or not they were written.
TEST(UpdateSettingsFile, WhatFollowsTheSaveRunsStillUnderTheLock) {
  for (const bool write : {true, false}) {
    TRecordingStore store;
    UpdateSettingsFile(
        store, "zb.ini", kFileLockWait, [&](TSettingsFields&) { return write; },
        [&] { store.log.push_back("after"); });
    std::vector<std::string> expected = {"lock zb.ini", "read zb.ini", "after", "unlock"};
    // Position 2 is just behind lock and read, so a true round expects lock, read, write, after,
    // unlock, and a false round the same without the write.
    if (write) expected.insert(expected.begin() + 2, "write zb.ini");
    EXPECT_EQ(store.log, expected) << write;
  }
}

TEST(UpdateSettingsFile, NoFileGivesTheDefaultsAndAChangeThatSaysNoWritesNothing) {
  TRecordingStore store;
  UpdateSettingsFile(store, "zb.ini", kFileLockWait, [&](TSettingsFields& fields) {
    EXPECT_EQ(fields.roster, TDutyRoster());
    return false;
  });
  EXPECT_EQ(store.log, (std::vector<std::string>{"lock zb.ini", "read zb.ini", "unlock"}));
  // An absent file must stay absent when the change returns false; the defaults are not saved in
  // its place.
  EXPECT_TRUE(store.files.empty());
}

TEST(UpdateSettingsFile, EachFailureSaysItsStepAndWritesNothingItShouldNot) {
  struct Case {
    const char* what;
    void (*arrange)(TRecordingStore&);
    std::optional<TStep> step;  // nullopt: the lock's timeout, as the store threw it
    bool changeCalled;
  };
  // A refused lock counts as the Write step although it comes before the read, and text that
  // cannot be parsed counts as Read. Only the refused write gets as far as calling the change.
  const Case cases[] = {
      {"lock refused", [](TRecordingStore& s) { s.failLock = true; }, TStep::Write, false},
      {"lock timeout", [](TRecordingStore& s) { s.lockTimesOut = true; }, std::nullopt, false},
      {"read refused", [](TRecordingStore& s) { s.failRead = true; }, TStep::Read, false},
      {"bad number", [](TRecordingStore& s) { s.files["zb.ini"] = "x\r\n"; }, TStep::Read, false},
      {"write refused", [](TRecordingStore& s) { s.failWrite = true; }, TStep::Write, true},
  };
  for (const Case& c : cases) {
    TRecordingStore store;
    c.arrange(store);
    // Taken after arrange, because the "bad number" row puts a file in the store that must survive
    // unaltered.
    const auto before = store.files;
    bool called = false;
    const auto update = [&] {
      // The assignment also returns true, asking for a write; without that the "write refused" row
      // would never reach ReplaceFile.
      UpdateSettingsFile(store, "zb.ini", kFileLockWait, [&](TSettingsFields&) { return called = true; });
    };
    if (c.step) {
      try {
        update();
        ADD_FAILURE() << c.what << ": no error";
      } catch (const ESettingsUpdateError& e) {
        EXPECT_EQ(e.Step(), *c.step) << c.what;
      }
    } else {
      // The timeout must keep its own type and not be wrapped with a step.
      EXPECT_THROW(update(), EFileLockTimeout) << c.what;
    }
    EXPECT_EQ(called, c.changeCalled) << c.what;
    EXPECT_EQ(store.files, before) << c.what;
  }
}

TEST(UpdateSettingsFile, AnUnusableLockFileComesOutAsItIsNamingTheLockFile) {
  TRecordingStore store;
  store.lockFileUnusable = true;
  try {
    UpdateSettingsFile(store, "zb.ini", kFileLockWait, [](TSettingsFields&) { return true; });
    ADD_FAILURE() << "no error";
  } catch (const ESettingsUpdateError&) {
    // A separate handler, so that an error wrapped as one of the settings file fails with a
    // message of its own.
    ADD_FAILURE() << "taken for a failure of zb.ini";
  } catch (const ELockFileError& e) {
    EXPECT_EQ(e.LockPath(), "zb.ini.lock");
  }
  // The store threw before logging the lock, so an empty log means that nothing was read or
  // written without it.
  EXPECT_TRUE(store.log.empty());
}

TEST(UpdateSettingsFile, WhatTheChangeThrowsComesOutAsItIsAndNothingIsWritten) {
  TRecordingStore store;
  EXPECT_THROW(UpdateSettingsFile(store, "zb.ini", kFileLockWait,
                                  [](TSettingsFields&) -> bool { throw std::length_error("too long"); }),
               std::length_error);
  // The closing "unlock" shows that the lock is released while the exception passes through, and
  // the missing "write" that the file was left alone.
  EXPECT_EQ(store.log, (std::vector<std::string>{"lock zb.ini", "read zb.ini", "unlock"}));
}

}  // namespace
