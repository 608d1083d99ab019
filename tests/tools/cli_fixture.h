#pragma once

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "child_process.h"
#include "upload_size.h"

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
  // A run that names no device to send to is refused, not run: it would
  // reach the machine's own ports. One that has not ended within
  // kRunBound is killed and fails the test.
  TRun RunIn(const std::string& before, const std::string& args,
             const std::string& stdoutTo = "stdout.txt") const {
    if (!NamesItsDevice(args)) {
      ADD_FAILURE() << "orvessa-cli " << args << ": a send in a test names its --device";
      return {-3, "", ""};
    }
    std::filesystem::remove(dir_ / "stdout.txt");
    const std::string command = "cd '" + dir_.string() + "' && " + before + " '" ORVESSA_CLI "' " + args +
                                " >'" + stdoutTo + "' 2>stderr.txt";
    TChild shell({"/bin/sh", "-c", "(" + command + ")"});
    const int status = shell.WaitWithin(kRunBound);
    if (status == -2)
      ADD_FAILURE() << "orvessa-cli " << args << " still runs after " << kRunBound.count() << " s";
    return {status, Slurp("stdout.txt"), Slurp("stderr.txt")};
  }

  // Whether a send's arguments, or the options file they name, give a
  // --device (or ask for help only).
  bool NamesItsDevice(const std::string& args) const {
    if (!args.starts_with("send ") && args != "send") return true;
    if (args.find("--device") != std::string::npos || args.find("--help") != std::string::npos) return true;
    const std::size_t options = args.find("--options ");
    if (options == std::string::npos) return false;
    std::string file = args.substr(options + 10);
    file = file.substr(0, file.find(' '));
    return Slurp(file).find("--device") != std::string::npos;
  }

  // Far beyond any run's time, well within the test's own time-out.
  static constexpr std::chrono::seconds kRunBound{40};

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
