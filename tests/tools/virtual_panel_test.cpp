// orvessa-cli decode and panel: an upload turned back into its pages.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "cli_fixture.h"

namespace fs = std::filesystem;

namespace {

// A roster line of its own for every day, so the day order shows.
std::string DistinctWeekSettings() {
  std::string ini = "1\r\n0\r\n";
  for (int i = 0; i < 28; ++i) ini += (i % 4 == 1 ? "day " + std::to_string(i / 4 + 1) : "") + "\r\n";
  return ini;
}

// "2026-12-22 (weekday 2) 09:05:07" as --at takes it: "2026-12-22 09:05:07".
std::string AtOf(const std::string& clockInWords) {
  return clockInWords.substr(0, 10) + clockInWords.substr(clockInWords.size() - 9);
}

}  // namespace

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
  int PanelStatus() {
    for (int i = 0; i < 1000; ++i) {
      int raw = 0;
      if (::waitpid(panel_, &raw, WNOHANG) == panel_) {
        panel_ = -1;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -2;
  }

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

TEST_F(VirtualPanelTest, DecodePrintsTheClockAndWritesThePagesRenderDraws) {
  ASSERT_EQ(Run("stream --at '2026-12-22 09:05:07' --out upload.bin").status, 0);
  const TRun run = Run("decode upload.bin --out pages");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "2026-12-22 (weekday 2) 09:05:07\n");
  EXPECT_EQ(run.err, "");
  ExpectPagesRenderedAt("pages", "2026-12-22 09:05:07");

  const TRun printOnly = Run("decode upload.bin");
  EXPECT_EQ(printOnly.status, 0);
  EXPECT_EQ(printOnly.out, run.out);
}

TEST_F(VirtualPanelTest, DecodeOfAMalformedUploadExitsOneWithWhatIsWrong) {
  ASSERT_EQ(Run("stream --at '2026-12-22 09:05:07' --out good.bin").status, 0);
  ASSERT_EQ(Run("frames --at '2026-12-22 09:05:07' --out frames.bin").status, 0);
  std::string month13 = Slurp("good.bin");
  month13[3] = 13;
  WriteFile("month13.bin", month13);
  WriteFile("empty.bin", "");
  struct Case {
    const char* file;
    const char* err;
  };
  for (const Case c :
       {Case{"empty.bin", "empty.bin: empty: no bytes, an upload has 16136"},
        Case{"frames.bin", "frames.bin: no address character: the first byte is 0xFF, not 0x01"},
        Case{"month13.bin", "month13.bin: month 13 out of range 1 to 12 (clock byte 3)"},
        Case{"missing.bin", "cannot read missing.bin: No such file or directory"},
        // Read no further than one byte beyond an upload.
        Case{"/dev/zero", "/dev/zero: no address character: the first byte is 0x00, not 0x01"}}) {
    const TRun run = Run(std::string("decode ") + c.file + " --out pages");
    EXPECT_EQ(run.status, 1) << c.file;
    EXPECT_EQ(run.out, "") << c.file;
    EXPECT_EQ(run.err, std::string("orvessa-cli decode: ") + c.err + "\n");
    EXPECT_FALSE(Exists("pages")) << c.file;
  }
}

TEST_F(VirtualPanelTest, PanelReceivesASendThroughItsLinkAndDrawsWhatRenderDraws) {
  StartPanel({"--link", "com3", "--out", "received", "--count", "1"});
  const std::string slave = NextPanelLine();
  ASSERT_EQ(slave.rfind("/dev/pts/", 0), 0u) << slave;
  EXPECT_EQ(NextPanelLine(), "com3 -> " + slave);
  EXPECT_EQ(fs::read_symlink(dir_ / "com3"), slave);

  const TRun send = Run("send --device com3");
  ASSERT_EQ(send.status, 0) << send.err;
  const std::string received = NextPanelLine();
  const std::string prefix = "upload 1: ", suffix = ", pages in received/upload-1";
  ASSERT_EQ(received.rfind(prefix, 0), 0u) << received;
  ASSERT_GT(received.size(), prefix.size() + suffix.size());
  ASSERT_EQ(received.substr(received.size() - suffix.size()), suffix) << received;
  EXPECT_EQ(PanelStatus(), 0) << Slurp("panel-err.txt");
  EXPECT_FALSE(fs::is_symlink(dir_ / "com3"));
  EXPECT_EQ(Slurp("panel-err.txt"), "");

  const std::string clock = received.substr(prefix.size(), received.size() - prefix.size() - suffix.size());
  ExpectPagesRenderedAt("received/upload-1", AtOf(clock));
}

TEST_F(VirtualPanelTest, PanelSkipsNoiseAndResynchronisesAfterABrokenUpload) {
  ASSERT_EQ(Run("stream --at '2026-12-27 23:59:30' --out upload.bin").status, 0);
  StartPanel({"--out", "received", "--count", "2"});
  const std::string slave = NextPanelLine();
  auto quiet = [] { std::this_thread::sleep_for(std::chrono::milliseconds(400)); };
  WriteToTerminal(slave, "\x55\x01\x02");  // noise: no address character first
  quiet();
  WriteToTerminal(slave, Slurp("upload.bin").substr(0, 5000));  // an upload cut short
  quiet();
  WriteToTerminal(slave, Slurp("upload.bin"));
  EXPECT_EQ(NextPanelLine(), "upload 2: 2026-12-27 (weekday 7) 23:59:30, pages in received/upload-2");
  EXPECT_EQ(PanelStatus(), 1);
  EXPECT_EQ(Slurp("panel-err.txt"),
            "ignored 3 bytes: no address character: the first byte is 0x55, not 0x01\n"
            "upload 1: short by 11136 bytes: 5000 of 16136\n"
            "orvessa-cli panel: 1 of 2 uploads malformed\n");
  EXPECT_FALSE(Exists("received/upload-1"));
  ExpectPagesRenderedAt("received/upload-2", "2026-12-27 23:59:30");
}

TEST_F(VirtualPanelTest, PanelEndsCleanlyOnSigtermAndRemovesItsLink) {
  StartPanel({"--link", "com3"});
  const std::string slave = NextPanelLine();
  ASSERT_EQ(NextPanelLine(), "com3 -> " + slave);
  ASSERT_EQ(::kill(panel_, SIGTERM), 0);
  EXPECT_EQ(PanelStatus(), 0);
  EXPECT_FALSE(fs::is_symlink(dir_ / "com3"));
  EXPECT_EQ(Slurp("panel-err.txt"), "");
}

TEST_F(VirtualPanelTest, BadArgumentsExitTwoAndATakenLinkPathExitsOne) {
  for (const char* args :
       {"decode", "decode a b", "decode --out", "panel --count 0", "panel --count x", "panel extra"}) {
    const TRun run = Run(args);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_NE(run.err.find("usage"), std::string::npos) << args << ": " << run.err;
  }
  WriteFile("com3", "someone else's");
  const TRun taken = Run("panel --link com3 --count 1");
  EXPECT_EQ(taken.status, 1);
  EXPECT_EQ(taken.err, "orvessa-cli panel: cannot make the link com3: File exists\n");
  EXPECT_EQ(Slurp("com3"), "someone else's");
}
