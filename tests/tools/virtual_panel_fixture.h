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
    panel_.reset();
    if (panelOut_ >= 0) ::close(panelOut_);
    CliTest::TearDown();
  }

  // Starts `orvessa-cli panel <args>` in the test's directory, its stdout
  // read through NextPanelLine, its stderr into panel-err.txt.
  void StartPanel(const std::vector<std::string>& args) {
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    std::vector<std::string> argv{ORVESSA_CLI, "panel"};
    argv.insert(argv.end(), args.begin(), args.end());
    panel_ = std::make_unique<TChild>(argv, dir_, TChildOutput::Fd(out[1]),
                                      TChildOutput::File(dir_ / "panel-err.txt"));
    ::close(out[1]);
    panelOut_ = out[0];
  }

  // The next line the panel prints, without its line break; "" when none
  // comes within 30 s or the panel has ended.
  std::string NextPanelLine() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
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

  // The panel's exit status, -2 when it has not ended within 30 s.
  int PanelStatus() { return panel_->WaitWithin(std::chrono::seconds(30)); }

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

  std::unique_ptr<TChild> panel_;
  int panelOut_ = -1;
  std::string pending_;
};