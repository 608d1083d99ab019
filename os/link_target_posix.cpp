/*
 * Resolves a path one link at a time until it names something that is no link, or nothing at all.
 */
#include "os/link_target_posix.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "os/io_error_posix.h"

namespace {

// The kernel gives up on longer chains with ELOOP too.
constexpr int kMaxLinkHops = 40;

[[noreturn]] void ThrowWrite(int err) { throw InOutErrorFromErrno(err, TFileDirection::Write); }

}  // namespace

std::string DirectoryPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FollowLinks(std::string path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) return path;
      ThrowWrite(errno);
    }
    if (!S_ISLNK(st.st_mode)) return path;
    // st_size is only a hint (procfs reports 0), so grow until it fits.
    std::string target(st.st_size > 0 ? st.st_size + 1 : 256, '\0');
    for (;;) {
      const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
      if (n < 0) ThrowWrite(errno);
      // readlink cuts a long target short without an error, so a full buffer counts as cut and is
      // read again at twice the size.
      if (static_cast<std::size_t>(n) < target.size()) {
        target.resize(n);
        break;
      }
      target.resize(target.size() * 2);
    }
    // A relative target counts from the link's own directory: "/etc/app/a" pointing to "../b"
    // gives "/etc/app/../b".
    path = target.starts_with('/') ? target : DirectoryPart(path) + target;
  }
  ThrowWrite(ELOOP);
}
