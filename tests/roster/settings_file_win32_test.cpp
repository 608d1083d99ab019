// The settings file on the Windows store, on the real file system, and with
// one Win32 call made to fail at a time.
#include "os/file_store_win32.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include "file_bytes.h"
#include "os/io_error.h"
#include "roster/settings_file.h"
#include "roster/settings_format.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a fresh current directory, so that relative names such as "zhiban.ini" resolve
// there. The current directory belongs to the whole process, so these tests cannot run side by
// side in threads.
class Win32StoreTest : public testing::Test {
 protected:
  void SetUp() override {
    static int count = 0;
    // The process id keeps two test runs apart, the counter the tests of one run: the first test
    // in process 4120 gets "zhiban-store-4120-1", the next "zhiban-store-4120-2".
    dir_ = fs::temp_directory_path() /
           ("zhiban-store-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++count));
    fs::create_directory(dir_);
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    // Leave the directory first: Windows does not remove a directory that is a process's current
    // one.
    fs::current_path(previous_);
    // Windows will not delete a read-only file.
    for (const auto& e : fs::recursive_directory_iterator(dir_))
      ::SetFileAttributesW(e.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(dir_);
  }

  std::set<std::string> Entries() const { return ::Entries(dir_); }
  // Turns an action into the code it throws, 0 when it ends normally. Only EInOutError is caught;
  // another exception goes on to the test framework and fails the test.
  static int ErrorCodeOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const EInOutError& e) {
      return e.Code();
    }
    return 0;
  }

  fs::path dir_;
  fs::path previous_;
};

// The length 12 is given because the literal holds a NUL, at which a plain C string would end. The
// literal is split before B, or B would be read as another hex digit of \x1a. With 70000 more
// bytes the file is longer than 64 KiB.
TEST_F(Win32StoreTest, ReadsEveryByteAsItIs) {
  // CR LF, a lone LF, Ctrl-Z and NUL: a text-mode read would change or stop at them.
  const std::string bytes = std::string(
                                "3\r\n1\nA\x1a"
                                "B\0C\r\n",
                                12) +
                            std::string(70000, 'x');
  WriteBytes(kSettingsFileName, bytes);
  TWin32FileStore store;
  EXPECT_EQ(store.ReadFile(kSettingsFileName), bytes);

  // A missing file, a missing directory and a directory under the file's name all give nullopt; a
  // throw here would fail the test.
  EXPECT_EQ(store.ReadFile("missing.ini"), std::nullopt);
  EXPECT_EQ(store.ReadFile("no-such-dir\\zhiban.ini"), std::nullopt);
  fs::create_directory("folder.ini");
  EXPECT_EQ(store.ReadFile("folder.ini"), std::nullopt);
}

TEST_F(Win32StoreTest, SavedSettingsReplaceTheFileWholeAndLoadBack) {
  // The old file is long, so that a tail left behind a shorter new text would show in the
  // comparison.
  WriteBytes(kSettingsFileName, std::string(5000, 'o'));
  TDutyRoster roster;
  roster.SetLine(3, 2, "\xd6\xb5\xb0\xe0 x");
  TLinkSettings link;
  link.SetPortNumber(7);
  link.SelectSpeed(1);
  SaveSettings(roster, link);
  EXPECT_EQ(ReadBytes(kSettingsFileName), FormatSettings(roster, link));
  EXPECT_EQ(Entries(), std::set<std::string>{kSettingsFileName});

  TDutyRoster loadedRoster;
  // A value that is not in the file, to show that the load overwrites what the roster held.
  loadedRoster.SetLine(1, 1, "stale");
  TLinkSettings loadedLink;
  LoadSettings(loadedRoster, loadedLink);
  EXPECT_EQ(loadedRoster, roster);
  EXPECT_EQ(loadedLink, link);

  // Here no file exists yet, so the save has to create it rather than replace it.
  SaveSettings(SystemFileStore(), "new.ini", roster, link);
  EXPECT_EQ(ReadBytes("new.ini"), FormatSettings(roster, link));
}

TEST_F(Win32StoreTest, WhatCannotBeReplacedIsRefusedAndKept) {
  WriteBytes(kSettingsFileName, "old");
  ASSERT_TRUE(::SetFileAttributesW(L"zhiban.ini", FILE_ATTRIBUTE_READONLY));
  fs::create_directory("folder.ini");
  struct Case {
    const char* path;
    int code;
  };
  // A missing directory is an error for a save, though ReadFile takes the same path for no file.
  for (const Case c :
       {Case{kSettingsFileName, EInOutError::kAccessDenied}, Case{"folder.ini", EInOutError::kAccessDenied},
        Case{"no-such-dir\\zhiban.ini", EInOutError::kInvalidFilename}}) {
    EXPECT_EQ(ErrorCodeOf([&] { SaveSettings(SystemFileStore(), c.path, {}, {}); }), c.code) << c.path;
  }
  EXPECT_EQ(ReadBytes(kSettingsFileName), "old");
  EXPECT_TRUE(fs::is_empty("folder.ini"));
  // The exact set also shows that no refused save left a temporary behind.
  EXPECT_EQ(Entries(), (std::set<std::string>{"folder.ini", kSettingsFileName}));
}

// Another program holding the file open, sharing nothing: load and save
// both say "I/O error 32", and the file stays as it was.
TEST_F(Win32StoreTest, FileHeldByAnotherProgramGivesThirtyTwoOnLoadAndSave) {
  WriteBytes(kSettingsFileName, "4\r\n1\r\n");
  const HANDLE held =
      ::CreateFileW(L"zhiban.ini", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  TDutyRoster roster;
  TLinkSettings link;
  EXPECT_EQ(ErrorCodeOf([&] { LoadSettings(roster, link); }), EInOutError::kSharingViolation);
  EXPECT_EQ(ErrorCodeOf([&] { SaveSettings(roster, link); }), EInOutError::kSharingViolation);
  ::CloseHandle(held);
  // Only readable once the handle is closed: with share mode 0 this open would be refused as well.
  EXPECT_EQ(ReadBytes(kSettingsFileName), "4\r\n1\r\n");
  EXPECT_EQ(Entries(), std::set<std::string>{kSettingsFileName});
}

TEST_F(Win32StoreTest, FileOfMoreThanOneMebibyteIsRefused) {
  // One byte over the limit. Were the start parsed all the same, the sevens would overflow the
  // port number and give code 106 instead.
  WriteBytes(kSettingsFileName, std::string(TFileStore::kMaxFileBytes + 1, '7'));
  TLinkSettings link;
  TDutyRoster roster;
  EXPECT_EQ(ErrorCodeOf([&] { LoadSettings(roster, link); }), EInOutError::kFileTooLarge);
  EXPECT_EQ(link, TLinkSettings());
  // What the tool reads stops at its limit.
  EXPECT_EQ(SystemFileStore().ReadAtMost(kSettingsFileName, 5), "77777");
}

// A device name is written as any program writes to it, and read as no file.
TEST_F(Win32StoreTest, DeviceIsWrittenInPlaceAndReadAsNoFile) {
  SaveSettings(SystemFileStore(), "NUL", TDutyRoster(), TLinkSettings());
  EXPECT_EQ(SystemFileStore().ReadFile("NUL"), std::nullopt);
  // Neither a temporary nor a file called NUL may appear in the directory.
  EXPECT_TRUE(Entries().empty());
}

// Several hard links: every name sees the new roster.
TEST_F(Win32StoreTest, FileWithHardLinksIsRewrittenInPlace) {
  // Moving a new file over zhiban.ini would leave other.ini with "old", so the shared file itself
  // must be written.
  WriteBytes(kSettingsFileName, "old");
  ASSERT_TRUE(::CreateHardLinkW(L"other.ini", L"zhiban.ini", nullptr));
  SaveSettings(TDutyRoster(), TLinkSettings());
  EXPECT_EQ(ReadBytes("other.ini"), FormatSettings(TDutyRoster(), TLinkSettings()));
  EXPECT_EQ(Entries(), (std::set<std::string>{"other.ini", kSettingsFileName}));
}

TEST_F(Win32StoreTest, TemporariesOfProcessesThatEndedAreRemoved) {
  // No process has so large an id; the other names are no temporaries of the file.
  const std::string stale = "zhiban.ini.tmp-999999996-0";
  const std::string others[] = {"other.ini.tmp-999999996-0", "zhiban.ini.tmp-x-0", "zhiban.ini.bak"};
  WriteBytes(stale, "half a roster");
  for (const std::string& name : others) WriteBytes(name, "kept");
  SaveSettings(TDutyRoster(), TLinkSettings());
  EXPECT_EQ(Entries(), (std::set<std::string>{kSettingsFileName, others[0], others[1], others[2]}));
}

// A store whose `step` call fails with `error`; a write fails only after a
// first part went out, as on a disk that fills up midway.
enum class Step { kNone, kOpenTemp, kRead, kWrite, kFlush, kClose, kMove };

// Passes each call to the real store except the one chosen, so the rest of a save or load works on
// real files. openHandles is back at 0 when every handle opened was also closed.
class FailingStore : public TWin32FileStore {
 public:
  FailingStore(Step step, DWORD error) : step_(step), error_(error) {}
  int openHandles = 0;

 protected:
  HANDLE Open(const wchar_t* path, DWORD access, DWORD creation) override {
    // CREATE_NEW marks the temporary; opens with another creation mode still go through.
    if (step_ == Step::kOpenTemp && creation == CREATE_NEW) {
      ::SetLastError(error_);
      return INVALID_HANDLE_VALUE;
    }
    const HANDLE h = TWin32FileStore::Open(path, access, creation);
    // A failed open is not counted, as there is no handle to close.
    if (h != INVALID_HANDLE_VALUE) ++openHandles;
    return h;
  }
  BOOL Read(HANDLE h, void* buffer, DWORD size, DWORD* got) override {
    return step_ == Step::kRead ? Fail() : TWin32FileStore::Read(h, buffer, size, got);
  }
  BOOL Write(HANDLE h, const void* data, DWORD size, DWORD* written) override {
    // For kWrite the first call passes on half: of 100 bytes 50 go out and `written` says so. The
    // next call fails, and so does every later one, as wrote_ is never reset.
    if (step_ == Step::kWrite && wrote_) return Fail();
    wrote_ = true;
    return TWin32FileStore::Write(h, data, step_ == Step::kWrite ? size / 2 : size, written);
  }
  BOOL Flush(HANDLE h) override { return step_ == Step::kFlush ? Fail() : TWin32FileStore::Flush(h); }
  BOOL Close(HANDLE h) override {
    // Counted down whatever the result, so closing a handle twice would show as a negative count.
    --openHandles;
    // The handle is gone even when closing reports a failure.
    const BOOL closed = TWin32FileStore::Close(h);
    // Fail comes after the real close, which could otherwise overwrite the error set for the
    // caller.
    return step_ == Step::kClose ? Fail() : closed;
  }
  BOOL Move(const wchar_t* from, const wchar_t* to) override {
    // A failed move leaves the temporary in place, so the save has to delete it itself.
    return step_ == Step::kMove ? Fail() : TWin32FileStore::Move(from, to);
  }

 private:
  BOOL Fail() {
    ::SetLastError(error_);
    return FALSE;
  }
  Step step_;
  DWORD error_;
  bool wrote_ = false;
};

TEST_F(Win32StoreTest, FailedSaveLeavesOldFileAndNoTemporary) {
  struct Case {
    Step step;
    DWORD error;
    const char* message;
  };
  const std::string old = "3\r\n1\r\nold roster\r\n";
  TDutyRoster roster;
  roster.SetLine(1, 1, std::string(100, 'n'));
  // Different system errors may share a message: both disk-full codes give 112, and a
  // write-protected disk reads like a denied access.
  for (const Case c : {Case{Step::kOpenTemp, ERROR_TOO_MANY_OPEN_FILES, "Too many open files"},
                       Case{Step::kWrite, ERROR_DISK_FULL, "I/O error 112"},
                       Case{Step::kWrite, ERROR_HANDLE_DISK_FULL, "I/O error 112"},
                       Case{Step::kFlush, ERROR_WRITE_PROTECT, "File access denied"},
                       Case{Step::kClose, ERROR_DISK_FULL, "I/O error 112"},
                       Case{Step::kMove, ERROR_ACCESS_DENIED, "File access denied"},
                       Case{Step::kMove, ERROR_SHARING_VIOLATION, "I/O error 32"}}) {
    SCOPED_TRACE(c.message);
    // Needed in every round, since the round before ended with a successful save.
    WriteBytes(kSettingsFileName, old);
    // A new store for each case, because wrote_ and the handle count last as long as the store.
    FailingStore store(c.step, c.error);
    try {
      SaveSettings(store, kSettingsFileName, roster, TLinkSettings());
      ADD_FAILURE() << "save did not fail";
    } catch (const EInOutError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(store.openHandles, 0);
    EXPECT_EQ(ReadBytes(kSettingsFileName), old);
    EXPECT_EQ(Entries(), std::set<std::string>{kSettingsFileName});

    // The next close tries again and succeeds.
    SaveSettings(roster, TLinkSettings());
    EXPECT_EQ(ReadBytes(kSettingsFileName), FormatSettings(roster, TLinkSettings()));
  }
}

TEST_F(Win32StoreTest, FailedReadClosesTheFileAndAppliesNothing) {
  WriteBytes(kSettingsFileName, "4\r\n1\r\n");
  // This code has no translation of its own: the Win32 number comes out as the error code.
  FailingStore reading(Step::kRead, ERROR_LOCK_VIOLATION);
  TDutyRoster roster;
  TLinkSettings link;
  EXPECT_EQ(ErrorCodeOf([&] { LoadSettings(reading, kSettingsFileName, roster, link); }),
            static_cast<int>(ERROR_LOCK_VIOLATION));
  EXPECT_EQ(reading.openHandles, 0);
  // The file holds port 4 and speed 1, so applying even part of it would make link differ from the
  // defaults.
  EXPECT_EQ(link, TLinkSettings());
}

}  // namespace
