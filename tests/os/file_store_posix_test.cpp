// The POSIX store's replacement as the disk sees it: what is flushed, in
// which order, and what a directory that cannot be flushed leaves; and a
// FIFO's bytes, which only its one reader may take.
#include "os/file_store_posix.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "file_bytes.h"
#include "os/io_error.h"

namespace fs = std::filesystem;

namespace {

class PosixStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "store-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(dir_);
    fs::create_directory("data");
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }

  fs::path dir_;
  fs::path previous_;
};

// What one fsync flushed, and whether the rename had been made by then.
struct Flush {
  ino_t inode;
  bool directory;
  bool afterRename;
  bool operator==(const Flush&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Flush& f) {
  return out << (f.directory ? "directory " : "file ") << f.inode << (f.afterRename ? " after" : " before")
             << " the rename";
}

ino_t Inode(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_ino;
}

// The system's store, noting each fsync; opening a directory fails with
// `openError` and flushing one with `flushError`, when they are not 0.
class WatchedStore : public TPosixFileStore {
 public:
  explicit WatchedStore(int openError = 0, int flushError = 0)
      : openError_(openError), flushError_(flushError) {}
  std::vector<Flush> flushes;

 protected:
  int Open(const char* path, int flags, mode_t mode) override {
    if ((flags & O_DIRECTORY) && openError_ != 0) return Fail(openError_);
    return TPosixFileStore::Open(path, flags, mode);
  }
  int Fsync(int fd) override {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return -1;
    flushes.push_back({st.st_ino, S_ISDIR(st.st_mode), renamed_});
    if (S_ISDIR(st.st_mode) && flushError_ != 0) return Fail(flushError_);
    return TPosixFileStore::Fsync(fd);
  }
  int Rename(const char* from, const char* to) override {
    const int result = TPosixFileStore::Rename(from, to);
    renamed_ = renamed_ || result == 0;
    return result;
  }

 private:
  static int Fail(int err) {
    errno = err;
    return -1;
  }
  int openError_;
  int flushError_;
  bool renamed_ = false;
};

// The new file reaches the disk before it takes the name, and the name
// after: the directory the file is in, also behind a symbolic link.
TEST_F(PosixStoreTest, FileIsFlushedBeforeTheRenameAndItsDirectoryAfter) {
  fs::create_symlink("data/real.ini", "link.ini");
  WriteBytes("old.ini", "old");
  const struct {
    const char* path;   // what the store is given
    const char* file;   // the file that gets the bytes
    const char* where;  // its directory
  } cases[] = {
      {"zhiban.ini", "zhiban.ini", "."},
      {"old.ini", "old.ini", "."},
      {"data/zhiban.ini", "data/zhiban.ini", "data"},
      {"link.ini", "data/real.ini", "data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    WatchedStore store;
    store.ReplaceFile(c.path, "new");
    EXPECT_EQ(ReadBytes(c.file), "new");
    EXPECT_EQ(store.flushes,
              (std::vector<Flush>{{Inode(c.file), false, false}, {Inode(c.where), true, true}}));
  }

  WatchedStore store;
  store.RenameFile("old.ini", "data/moved.ini");
  EXPECT_EQ(store.flushes, (std::vector<Flush>{{Inode("data"), true, true}}));
}

// Once renamed the new file stays; only a failing disk is reported.
TEST_F(PosixStoreTest, DirectoryThatCannotBeFlushed) {
  const struct {
    int openError;
    int flushError;
    const char* message;  // nullptr: the save succeeds
  } cases[] = {
      {0, EIO, "I/O error 29"},
      {0, ENOSPC, "I/O error 112"},
      {0, EINVAL, nullptr},  // a file system with nothing to flush a directory with
      {EACCES, 0, nullptr},  // a directory the user may write to but not read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::strerror(c.openError != 0 ? c.openError : c.flushError));
    WriteBytes("data/zhiban.ini", "old");
    WatchedStore store(c.openError, c.flushError);
    std::string message;
    try {
      store.ReplaceFile("data/zhiban.ini", "new");
    } catch (const EInOutError& e) {
      message = e.what();
    }
    EXPECT_EQ(message, c.message ? c.message : "");
    EXPECT_EQ(ReadBytes("data/zhiban.ini"), "new");
    EXPECT_EQ(Entries("data"), std::set<std::string>{"zhiban.ini"});
  }
}

// The system's store, noting every name it opens.
class OpenNotingStore : public TPosixFileStore {
 public:
  std::vector<std::string> opened;

 protected:
  int Open(const char* path, int flags, mode_t mode) override {
    opened.push_back(path);
    return TPosixFileStore::Open(path, flags, mode);
  }
};

// Opening a FIFO to learn that it is no file would let its writer write,
// and closing it again throw away what was written: the read that follows
// would then wait for a writer that has gone.
TEST_F(PosixStoreTest, AFifoIsNotOpenedToLearnItIsNoFileAndIsReadWhole) {
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  OpenNotingStore store;
  EXPECT_EQ(store.ReadFile("fifo"), std::nullopt);
  EXPECT_EQ(store.opened, std::vector<std::string>{});
  std::thread writer([] {
    const int fd = ::open("fifo", O_WRONLY | O_CLOEXEC);  // returns once the store opens it
    EXPECT_EQ(::write(fd, "a,b\r\n", 5), 5);
    ::close(fd);
  });
  EXPECT_EQ(store.ReadAtMost("fifo", 100), "a,b\r\n");
  writer.join();
}

}  // namespace
