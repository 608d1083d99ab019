/*
 * Creates a temporary beside the target, writes and syncs it, closes it and then renames it
 * through the file store. A failed write, sync or rename removes the temporary before the error
 * goes on.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "os/io_error_posix.h"
#include "os/owner_file.h"
#include "os/file_store.h"
#include "os/temp_name.h"
#include "os/unique_fd.h"

void WriteOwnerOnlyFile(const std::string& path, std::string_view bytes) {
  const std::string temp = TempFileName(path, static_cast<unsigned long>(::getpid()), 0);
  {
    // O_EXCL refuses an existing name instead of reusing a file with other permissions.
    const TUniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (fd.Get() < 0) throw InOutErrorFromErrno(errno, TFileDirection::Write);
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::write(fd.Get(), bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        // Saved first, because unlink may change errno.
        const int error = errno;
        ::unlink(temp.c_str());
        throw InOutErrorFromErrno(error, TFileDirection::Write);
      }
      // write may take fewer bytes than asked; the next round continues from there.
      done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.Get()) != 0) {
      const int error = errno;
      ::unlink(temp.c_str());
      throw InOutErrorFromErrno(error, TFileDirection::Write);
    }
  }
  try {
    SystemFileStore().RenameFile(temp, path);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
}
