// Where the tool's output goes when it is no plain file: a full device, a
// FIFO, a link, standard output; and what a failed port is said to be.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli_fixture.h"
#include "panel_line.h"

namespace {

class OutputsTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    ASSERT_EQ(Run(std::string("stream ") + kAt + " --out expected.bin").status, 0);
    expected_ = Slurp("expected.bin");
    ASSERT_EQ(expected_.size(), kUploadBytes);
  }

  static constexpr const char* kAt = "--at '2026-12-22 09:05:07'";
  std::string expected_;
};

TEST_F(OutputsTest, StandardOutputThatCannotBeWrittenExitsOne) {
  for (const std::string args : {"show", "show --json", "decode expected.bin",
                                 "stream --at '2026-12-22 09:05:07' --out -", "help", "--version"}) {
    const TRun run = RunIn("", args, "/dev/full");
    EXPECT_EQ(run.status, 1) << args;
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << args << ": " << run.err;
  }
}

// Standard output a pipe whose reader has gone, as `orvessa-cli show | true`
// may leave it: the failed write is said, and the status is 1, not death by
// SIGPIPE (141).
TEST_F(OutputsTest, StandardOutputIntoAPipeNobodyReadsExitsOneWithAMessage) {
  TPanelLine line;
  for (const std::string& args : std::vector<std::string>{
           "show", "show --json", "decode expected.bin", "stream --at '2026-12-22 09:05:07' --out -", "help",
           "--version", "panel --count 1", "send --log --quiet --device " + line.Path()}) {
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    ::close(out[0]);
    TChild run({"/bin/sh", "-c", "exec '" ORVESSA_CLI "' " + args + " 2>stderr.txt"}, dir_,
               TChildOutput::Fd(out[1]));
    ::close(out[1]);
    const int status = run.Wait();
    const std::string verb = args.substr(0, args.find(' '));
    EXPECT_EQ(status, 1) << args;
    EXPECT_EQ(Slurp("stderr.txt"), "orvessa-cli " + verb + ": cannot write to standard output: Broken pipe\n")
        << args;
  }
  EXPECT_EQ(line.Received().size(), kUploadBytes);
}

TEST_F(OutputsTest, OutMinusIsStandardOutput) {
  const TRun run = Run(std::string("stream ") + kAt + " --out -");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out == expected_) << run.out.size() << " bytes";
  EXPECT_FALSE(Exists("-"));
}

// A device, a FIFO or a link to one is written as any program writes to
// it, and keeps its kind; its errors are reported.
TEST_F(OutputsTest, WhatIsNoRegularFileIsWrittenInPlace) {
  const TRun full = Run(std::string("stream ") + kAt + " --out /dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "orvessa-cli stream: cannot write /dev/full: No space left on device\n");
  struct stat st {};
  ASSERT_EQ(::stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));

  // A FIFO nobody reads fails at once rather than waiting for a reader.
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0644), 0);
  for (const std::string verb : {"frames", "export"}) {
    const TRun unread =
        Run(verb + (verb == "frames" ? std::string(" ") + kAt + " --out" : " --csv") + " fifo");
    EXPECT_EQ(unread.status, 1);
    EXPECT_EQ(unread.err, "orvessa-cli " + verb + ": cannot write fifo: nothing reads from this FIFO\n");
  }

  // One that is read, through a link to it, gets the whole stream (which
  // fits in the pipe's buffer, so it is read here afterwards).
  const int reader = ::open((dir_ / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::filesystem::create_symlink("fifo", dir_ / "to-fifo");
  const TRun read = Run(std::string("stream ") + kAt + " --out to-fifo");
  EXPECT_EQ(read.status, 0) << read.err;
  std::string got(2 * expected_.size(), '\0');
  const ssize_t n = ::read(reader, got.data(), got.size());
  ::close(reader);
  got.resize(n > 0 ? n : 0);
  EXPECT_TRUE(got == expected_) << got.size() << " bytes";
  EXPECT_TRUE(std::filesystem::is_fifo(dir_ / "fifo"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "to-fifo"));
}

TEST_F(OutputsTest, LinkToARegularFileStaysAndItsTargetIsReplaced) {
  std::filesystem::create_directory(dir_ / "keep");
  WriteFile("keep/week.bin", "old");
  std::filesystem::create_symlink("keep/week.bin", dir_ / "week.bin");
  const TRun run = Run(std::string("stream ") + kAt + " --out week.bin");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "week.bin"));
  EXPECT_TRUE(Slurp("keep/week.bin") == expected_);
  EXPECT_EQ(Entries(), (std::set<std::string>{"expected.bin", "keep", "week.bin"}));
}

TEST_F(OutputsTest, SendSaysWhyThePortDidNotOpen) {
  const TRun run = Run("send --device /nonexistent/ttyUSB0");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "orvessa-cli send: Com error: /nonexistent/ttyUSB0: No such file or directory\n");
  const TRun null = Run("send --device /dev/null");
  EXPECT_EQ(null.err, "orvessa-cli send: Com error: /dev/null: not a terminal\n");
}

// Summer time begins in Berlin at 02:00 on 2026-03-29: 02:30 never happens.
TEST_F(OutputsTest, AtMustBeALocalTimeThatExists) {
  struct Case {
    const char* at;
    int status;
  };
  for (const Case c : {Case{"2026-03-29 02:30:00", 2}, Case{"2026-03-29 03:30:00", 0},
                       Case{"2026-10-25 02:30:00", 0},  // happens twice: either will do
                       Case{"2026-12-22 09:05: 7", 2}, Case{"2026-12-22 9:05:07 ", 2}}) {
    const TRun run = RunIn("TZ=Europe/Berlin", std::string("stream --at '") + c.at + "' --out -");
    EXPECT_EQ(run.status, c.status) << c.at << ": " << run.err;
    if (c.status == 2) {
      EXPECT_NE(run.err.find("--at must be a real local time"), std::string::npos) << run.err;
    }
  }
}

}  // namespace
