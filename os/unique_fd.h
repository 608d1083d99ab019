#pragma once

#include <functional>
#include <unistd.h>
#include <utility>

// A file descriptor that is closed when its owner goes, on every way out,
// unless Release() hands it on first. The closer is ::close unless given
// (a test's store counts its closes).
class TUniqueFd {
 public:
  using TCloser = std::function<int(int)>;

  TUniqueFd() = default;
  explicit TUniqueFd(int fd, TCloser closer = ::close) : fd_(fd), closer_(std::move(closer)) {}
  ~TUniqueFd() { Close(); }
  TUniqueFd(TUniqueFd&& other) noexcept : fd_(other.Release()), closer_(std::move(other.closer_)) {}
  TUniqueFd& operator=(TUniqueFd&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = other.Release();
      closer_ = std::move(other.closer_);
    }
    return *this;
  }
  TUniqueFd(const TUniqueFd&) = delete;
  TUniqueFd& operator=(const TUniqueFd&) = delete;

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }

  // Gives up ownership without closing.
  int Release() { return std::exchange(fd_, -1); }

  // Closes now; returns what the closer returned (0 when nothing was open),
  // with errno as it left it. The descriptor is gone either way.
  int Close() {
    if (fd_ < 0) return 0;
    return closer_(std::exchange(fd_, -1));
  }

 private:
  int fd_ = -1;
  TCloser closer_ = ::close;
};
