// The writers' lock through its interface, the same on every system: held
// locks keep others out for the wait and no longer, whatever replaced the
// file meanwhile.
#include "os/file_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "file_bytes.h"
#include "lock_test_dir.h"
#include "os/file_store.h"

namespace fs = std::filesystem;
using std::chrono::milliseconds;

namespace {

using FileLockTest = LockTestDir;

// What a loaded machine may add to a wait's end.
constexpr milliseconds kLoadMargin{2000};

// The message of a lock not had within `wait`, and how long it took to come.
std::optional<std::string> TimeoutOf(const std::string& path, milliseconds wait, milliseconds* took) {
  const auto start = std::chrono::steady_clock::now();
  try {
    LockFileForUpdate(path, wait);
  } catch (const EFileLockTimeout& e) {
    *took = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
    return e.what();
  }
  return std::nullopt;
}

TEST_F(FileLockTest, AHeldLockKeepsOthersOutForTheWaitAndNoLonger) {
  auto held = LockFileForUpdate("zhiban.ini", milliseconds(0));
  EXPECT_TRUE(fs::is_regular_file("zhiban.ini.lock"));
  EXPECT_FALSE(fs::exists("zhiban.ini"));

  const struct {
    milliseconds wait;
    const char* message;
  } cases[] = {
      {milliseconds(0),
       "zhiban.ini is being changed by another program: its lock zhiban.ini.lock was not free within 0 s"},
      {milliseconds(150),
       "zhiban.ini is being changed by another program: its lock zhiban.ini.lock was not free within 150 "
       "ms"},
  };
  for (const auto& c : cases) {
    milliseconds took{};
    EXPECT_EQ(TimeoutOf("zhiban.ini", c.wait, &took), c.message);
    EXPECT_GE(took, c.wait);
    EXPECT_LT(took, c.wait + kLoadMargin);
  }

  // A save replaces the file with a new one: the lock stays where it was.
  SystemFileStore().ReplaceFile("zhiban.ini", "3\r\n");
  SystemFileStore().ReplaceFile("zhiban.ini", "4\r\n");
  milliseconds took{};
  EXPECT_TRUE(TimeoutOf("zhiban.ini", milliseconds(0), &took));
  EXPECT_EQ(ReadBytes("zhiban.ini"), "4\r\n");

  // Another file's writers are not kept out.
  EXPECT_TRUE(LockFileForUpdate("other.ini", milliseconds(0)));

  // Free again once released, and the next one has it at once.
  held.reset();
  held = SystemFileStore().LockForUpdate("zhiban.ini", milliseconds(0));
  EXPECT_TRUE(TimeoutOf("zhiban.ini", milliseconds(0), &took));
  EXPECT_STREQ(EFileLockTimeout("a.ini", "a.ini.lock", kFileLockWait).what(),
               "a.ini is being changed by another program: its lock a.ini.lock was not free within 5 s");
}

// The wait ends as soon as the holder lets go.
TEST_F(FileLockTest, AWaitingWriterGetsTheLockWhenItIsReleased) {
  auto held = LockFileForUpdate("zhiban.ini", milliseconds(0));
  std::unique_ptr<TFileLock> next;
  const auto start = std::chrono::steady_clock::now();
  std::atomic<std::chrono::steady_clock::time_point> released{};
  // Released by a thread of its own a little after the wait began.
  std::thread releaser([&] {
    std::this_thread::sleep_for(milliseconds(100));
    held.reset();
    released = std::chrono::steady_clock::now();
  });
  next = LockFileForUpdate("zhiban.ini", milliseconds(5000));
  const auto had = std::chrono::steady_clock::now();
  releaser.join();
  EXPECT_TRUE(next);
  EXPECT_GE(had - start, milliseconds(100));
  // From the release, not from the wait's start: well before the wait would end.
  EXPECT_LT(had - released.load(), kLoadMargin);
}

}  // namespace
