// What only POSIX shows of the writers' lock: a killed holder, a file
// reached through a symbolic link, a directory that takes no lock file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <filesystem>
#include <string>

#include "file_bytes.h"
#include "os/file_lock.h"
#include "lock_test_dir.h"
#include "unprivileged_posix.h"

namespace fs = std::filesystem;
using std::chrono::milliseconds;

namespace {

using PosixFileLockTest = LockTestDir;

bool Held(const std::string& path) {
  try {
    LockFileForUpdate(path, milliseconds(0));
    return false;
  } catch (const EFileLockTimeout&) {
    return true;
  }
}

TEST_F(PosixFileLockTest, AKilledHolderLeavesNoLock) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const auto lock = LockFileForUpdate("zhiban.ini", milliseconds(0));
    (void)!::write(ready[1], "x", 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char got = 0;
  ASSERT_EQ(::read(ready[0], &got, 1), 1);
  ::close(ready[0]);
  EXPECT_TRUE(Held("zhiban.ini"));
  ASSERT_EQ(::kill(holder, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(holder, &status, 0), holder);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_FALSE(Held("zhiban.ini"));
}

// The file a save replaces is the one the link ends at: its writers share
// one lock, whichever name they use.
TEST_F(PosixFileLockTest, WritersThroughALinkShareTheLockOfTheFileItEndsAt) {
  fs::create_directory("shared");
  fs::create_symlink("shared/zhiban.ini", "zhiban.ini");
  const auto lock = LockFileForUpdate("zhiban.ini", milliseconds(0));
  EXPECT_TRUE(fs::exists("shared/zhiban.ini.lock"));
  EXPECT_FALSE(fs::exists("zhiban.ini.lock"));
  EXPECT_TRUE(Held("shared/zhiban.ini"));
  try {
    LockFileForUpdate("zhiban.ini", milliseconds(0));
    ADD_FAILURE() << "locked twice";
  } catch (const EFileLockTimeout& e) {
    EXPECT_STREQ(e.what(),
                 "zhiban.ini is being changed by another program: its lock shared/zhiban.ini.lock was not "
                 "free within 0 s");
  }
}

// A lock file another user made, which this one may only read, is waited
// on as any other: held, the wait ends with the timeout, not unlocked.
TEST_F(PosixFileLockTest, ALockFileTheUserMayOnlyReadIsWaitedOnWhileItIsHeld) {
  WriteBytes("zhiban.ini", "3\r\n");
  WriteBytes("zhiban.ini.lock", "");
  ASSERT_EQ(::chmod("zhiban.ini.lock", 0444), 0);
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);  // mkdtemp's 0700 would keep another user out
  const auto held = LockFileForUpdate("zhiban.ini", milliseconds(0));
  EXPECT_TRUE(AsUnprivilegedUser([] {
    try {
      LockFileForUpdate("zhiban.ini", milliseconds(200));
    } catch (const EFileLockTimeout& e) {
      if (std::string(e.what()).ends_with("its lock zhiban.ini.lock was not free within 200 ms")) return;
    }
    throw std::runtime_error("went on while the lock was held");
  }));
}

// A directory the user may not write takes no lock file, and its file can
// only be rewritten in place, which keeps it: the lock is on the file.
TEST_F(PosixFileLockTest, WhereNoLockFileCanBeMadeTheFileItselfIsLocked) {
  fs::create_directory("locked");
  WriteBytes("locked/zhiban.ini", "3\r\n");
  ASSERT_EQ(::chmod("locked/zhiban.ini", 0666), 0);
  ASSERT_EQ(::chmod("locked", 0555), 0);
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);  // mkdtemp's 0700 would keep another user out
  EXPECT_TRUE(AsUnprivilegedUser([] {
    const auto lock = LockFileForUpdate("locked/zhiban.ini", milliseconds(0));
    try {
      LockFileForUpdate("locked/zhiban.ini", milliseconds(0));
    } catch (const EFileLockTimeout& e) {
      if (std::string(e.what()).ends_with("its lock locked/zhiban.ini was not free within 0 s")) return;
    }
    throw std::runtime_error("the file itself was not locked");
  }));
  EXPECT_FALSE(fs::exists("locked/zhiban.ini.lock"));
  ASSERT_EQ(::chmod("locked", 0755), 0);
}

}  // namespace
