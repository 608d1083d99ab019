/*
 * Appends a line by looking at the file's last byte, writing the line, with a break before it if
 * needed, from one buffer, and syncing the file.
 */
#include "os/file_append.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "os/io_error_posix.h"
#include "os/unique_fd.h"

void AppendLineToFile(const std::string& path, std::string_view line) {
  const TUniqueFd fd(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (!fd.IsOpen()) throw InOutErrorFromErrno(errno, TFileDirection::Write);
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) throw InOutErrorFromErrno(errno, TFileDirection::Read);
  // An empty file keeps this value and so gets no extra break.
  char last = '\n';
  if (st.st_size > 0 && ::pread(fd.Get(), &last, 1, st.st_size - 1) != 1)
    throw InOutErrorFromErrno(errno, TFileDirection::Read);
  // After a file ending in "ab", `bytes` starts with a line break; after "ab\n" it holds the line
  // alone.
  std::string bytes(last != '\n' ? 1 : 0, '\n');
  bytes.append(line.data(), line.size());
  // One write: O_APPEND puts it whole at the end, after any other writer's.
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd.Get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 sets no errno, so ENOSPC stands in for it.
    if (n <= 0) throw InOutErrorFromErrno(n < 0 ? errno : ENOSPC, TFileDirection::Write);
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd.Get()) != 0) throw InOutErrorFromErrno(errno, TFileDirection::Write);
}
