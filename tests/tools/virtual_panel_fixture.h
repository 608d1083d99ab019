#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "cli_fixture.h"

// A roster line of its own for every day, so the day order shows.
inline std::string DistinctWeekSettings() {
  std::string ini = "1\r\n0\r\n";
  for (int i = 0; i < 28; ++i) ini += (i % 4 == 1 ? "day " + std::to_string(i / 4 + 1) : "") + "\r\n";
  return ini;
}

// "2026-12-22 (weekday 2) 09:05:07" as --at takes it: "2026-12-22 09:05:07".
inline std::string AtOf(const std::string& clockInWords) {
  return clockInWords.substr(0, 10) + clockInWords.substr(clockInWords.size() - 9);
}

// Runs `orvessa-cli panel` beside the tool under test, in the same directory.
class VirtualPanelTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    WriteSettings(DistinctWeekSettings());
  }

  void TearDown() override {
    if (panel_ > 0) {
      ::kill(panel_, SIGKILL);
      ::waitpid(panel_, nullptr, 0);
    }
    if (panelOut_ >= 0) ::close(panelOut_);
    CliTest::TearDown();
  }

  // Starts `orvessa-cli panel <args>` in the test's directory, its stdout
  // read through NextPanelLine, its stderr into panel-err.txt.
  void StartPanel(const std::vector<std::string>& args) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    panel_ = ::fork();
    ASSERT_GE(panel_, 0);
    if (panel_ == 0) {
      const int err = ::open((dir_ / "panel-err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (::chdir(dir_.c_str()) != 0 || err < 0) ::_exit(126);
      ::dup2(out[1], 1);
      ::dup2(err, 2);
      ::close(out[0]);
      std::vector<const char*> argv{ORVESSA_CLI, "panel"};
      for (const std::string& a : args) argv.push_back(a.c_str());
      argv.push_back(nullptr);
      ::execv(ORVESSA_CLI, const_cast<char* const*>(argv.data()));
      ::_exit(127);
    }
    ::close(out[1]);
    panelOut_ = out[0];
  }

  // The next line the panel prints, without its line break; "" when none
  // comes within 10 s or the panel has ended.
  std::string NextPanelLine() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      if (const auto end = pending_.find('\n'); end != std::string::npos) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return line;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{panelOut_, POLLIN, 0};
      char chunk[512];
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) != 1) return "";
      const ssize_t n = ::read(panelOut_, chunk, sizeof chunk);
      if (n <= 0) return "";
      pending_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // The panel's exit status, waiting at most 10 s for it to end.
  int PanelStatus() { return ExitStatusWithin(panel_, std::chrono::seconds(10)); }

  // Writes bytes to the panel's terminal as a plain program would.
  void WriteToTerminal(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  }

  // Expects the pages in `pages` to be those render draws at `at`, enlarged 4 times.
  void ExpectPagesRenderedAt(const std::string& pages, const std::string& at) {
    const TRun week = Run("render --at '" + at + "' --scale 4 --out rendered.png");
    ASSERT_EQ(week.status, 0) << week.err;
    EXPECT_EQ(Slurp(pages + "/week.png"), Slurp("rendered.png")) << pages;
    for (int day = 1; day <= 7; ++day) {
      const TRun run =
          Run("render --at '" + at + "' --scale 4 --day " + std::to_string(day) + " --out rendered.png");
      ASSERT_EQ(run.status, 0) << run.err;
      const std::string png = Slurp(pages + "/day-" + std::to_string(day) + ".png");
      ASSERT_FALSE(png.empty()) << pages << " day " << day;
      EXPECT_EQ(png, Slurp("rendered.png")) << pages << " day " << day;
    }
  }

  pid_t panel_ = -1;
  int panelOut_ = -1;
  std::string pending_;
};