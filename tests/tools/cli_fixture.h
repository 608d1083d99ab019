#pragma once

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

// Reads a pseudo-terminal's master until `limit` bytes came, `fd` gives no
// more for `quietMs` or the far end has closed (EIO).
inline std::string Drain(int fd, int quietMs, std::size_t limit = std::string::npos) {
  std::string got;
  char chunk[4096];
  while (got.size() < limit) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, quietMs) != 1) return got;
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) return got;
    got.append(chunk, static_cast<std::size_t>(n));
  }
  return got;
}

// The exit status of child `pid` once it has ended (and `pid` then -1), -1
// when a signal ended it, -2 when it has not ended within `bound`.
inline int ExitStatusWithin(pid_t& pid, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    int raw = 0;
    if (::waitpid(pid, &raw, WNOHANG) == pid) {
      pid = -1;
      return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    if (std::chrono::steady_clock::now() >= deadline) return -2;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Runs orvessa-cli as a user does, in a fresh working directory of its own.
class CliTest : public testing::Test {
 protected:
  struct TRun {
    int status;
    std::string out;
    std::string err;
  };

  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "cli-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  void WriteSettings(const std::string& bytes) const { WriteFile("zhiban.ini", bytes); }
  std::string Slurp(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }

  // `args` are pasted into a shell command line as they stand.
  TRun Run(const std::string& args) const { return RunIn("", args); }

  // The same after the shell commands `before` (a ulimit, say), with
  // standard output going to `stdoutTo` (the run's `out` is then empty).
  TRun RunIn(const std::string& before, const std::string& args,
             const std::string& stdoutTo = "stdout.txt") const {
    std::filesystem::remove(dir_ / "stdout.txt");
    const std::string command = "cd '" + dir_.string() + "' && " + before + " '" ORVESSA_CLI "' " + args +
                                " >'" + stdoutTo + "' 2>stderr.txt";
    const int raw = std::system(("(" + command + ")").c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp("stdout.txt"), Slurp("stderr.txt")};
  }

  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      names.insert(e.path().filename().string());
    names.erase("stdout.txt");
    names.erase("stderr.txt");
    return names;
  }

  std::filesystem::path dir_;
};
