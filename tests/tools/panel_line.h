#pragma once
// A pseudo-terminal for the tool to send to, read as a panel reads it.

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "upload_size.h"

// A pseudo-terminal standing in for a panel: what arrives is read as it
// comes, until an upload's worth or `quietMs` of quiet once the first byte
// has come or the test asks what came (its sender has ended then, however
// long it took to start).
class TPanelLine {
 public:
  explicit TPanelLine(int quietMs = 2000) {
    char name[64];
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) == 0) path_ = name;
    reader_ = std::thread([this, quietMs] {
      char chunk[4096];
      while (received_.size() < kUploadBytes) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, quietMs) != 1) {
          if (!received_.empty() || asked_) return;
          continue;
        }
        const ssize_t n = ::read(master_, chunk, sizeof chunk);
        if (n <= 0) return;
        received_.append(chunk, static_cast<std::size_t>(n));
      }
    });
  }
  ~TPanelLine() {
    Received();
    ::close(master_);
    ::close(slave_);
  }
  TPanelLine(const TPanelLine&) = delete;
  TPanelLine& operator=(const TPanelLine&) = delete;

  const std::string& Path() const { return path_; }
  // Everything the line got, once the reading has ended.
  const std::string& Received() {
    asked_ = true;
    if (reader_.joinable()) reader_.join();
    return received_;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
  std::atomic<bool> asked_{false};
  std::thread reader_;
  std::string received_;
};

// The moment an upload's clock header names, as --at takes it.
inline std::string AtOfUpload(const std::string& upload) {
  char at[32];
  auto b = [&](int i) { return static_cast<int>(static_cast<unsigned char>(upload.at(i))); };
  std::snprintf(at, sizeof at, "20%02d-%02d-%02d %02d:%02d:%02d", b(1), b(3), b(4), b(5), b(6), b(7));
  return at;
}
