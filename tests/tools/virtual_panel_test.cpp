// orvessa-cli decode and panel: an upload turned back into its pages.
#include <signal.h>

#include <thread>

#include "virtual_panel_fixture.h"

namespace fs = std::filesystem;

// Both sides use one fixed time, so the pages decode writes can be compared byte for byte with
// what render draws.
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
  // Index 3 counts from the address character 0x01 at index 0 and holds the month. The rest of the
  // good upload stays as it was, so the month is the one thing decode can object to.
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
    // The cases share the name pages, so a directory left behind by one failed decode would fail
    // the cases after it too.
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
  // Guards the substr below: for a line shorter than the suffix the unsigned subtraction would
  // wrap, and substr would throw instead of the test showing the line.
  ASSERT_GT(received.size(), prefix.size() + suffix.size());
  ASSERT_EQ(received.substr(received.size() - suffix.size()), suffix) << received;
  EXPECT_EQ(PanelStatus(), 0) << Slurp("panel-err.txt");
  EXPECT_FALSE(fs::is_symlink(dir_ / "com3"));
  EXPECT_EQ(Slurp("panel-err.txt"), "");

  // send was given no --at, so the time is known only from the panel's own line. Cutting off
  // prefix and suffix leaves, say, "2026-12-22 (weekday 2) 09:05:07", which AtOf turns into
  // "2026-12-22 09:05:07" for render.
  const std::string clock = received.substr(prefix.size(), received.size() - prefix.size() - suffix.size());
  ExpectPagesRenderedAt("received/upload-1", AtOf(clock));
}

TEST_F(VirtualPanelTest, PanelSkipsNoiseAndResynchronisesAfterABrokenUpload) {
  ASSERT_EQ(Run("stream --at '2026-12-27 23:59:30' --out upload.bin").status, 0);
  StartPanel({"--out", "received", "--count", "2"});
  const std::string slave = NextPanelLine();
  // The silence separates one write from the next. Without it the 5000 bytes of the cut upload
  // would run straight into the whole one, whose first 11136 bytes would fill it up to 16136.
  auto quiet = [] { std::this_thread::sleep_for(std::chrono::milliseconds(400)); };
  // The second byte is 0x01, yet all three bytes are ignored: an address character in the middle
  // of noise starts no upload.
  WriteToTerminal(slave, "\x55\x01\x02");  // noise: no address character first
  quiet();
  WriteToTerminal(slave, Slurp("upload.bin").substr(0, 5000));  // an upload cut short
  quiet();
  WriteToTerminal(slave, Slurp("upload.bin"));
  // The cut upload used up number 1 and one of the two that --count asks for; the noise took
  // neither. Both are reported on standard error, so this is the next line on standard output.
  EXPECT_EQ(NextPanelLine(), "upload 2: 2026-12-27 (weekday 7) 23:59:30, pages in received/upload-2");
  EXPECT_EQ(PanelStatus(), 1);
  EXPECT_EQ(Slurp("panel-err.txt"),
            "ignored 3 bytes: no address character: the first byte is 0x55, not 0x01\n"
            "upload 1: short by 11136 bytes: 5000 of 16136\n"
            "orvessa-cli panel: 1 of 2 uploads malformed\n");
  EXPECT_FALSE(Exists("received/upload-1"));
  ExpectPagesRenderedAt("received/upload-2", "2026-12-27 23:59:30");
}

// Two sends with no gap between them are two uploads, each complete at its length.
TEST_F(VirtualPanelTest, PanelTakesTwoUploadsInOneWriteAsTwo) {
  ASSERT_EQ(Run("stream --at '2026-12-22 09:05:07' --out first.bin").status, 0);
  ASSERT_EQ(Run("stream --at '2027-01-03 18:30:00' --out second.bin").status, 0);
  StartPanel({"--out", "received", "--count", "2"});
  const std::string slave = NextPanelLine();
  WriteToTerminal(slave, Slurp("first.bin") + Slurp("second.bin"));
  EXPECT_EQ(NextPanelLine(), "upload 1: 2026-12-22 (weekday 2) 09:05:07, pages in received/upload-1");
  EXPECT_EQ(NextPanelLine(), "upload 2: 2027-01-03 (weekday 7) 18:30:00, pages in received/upload-2");
  EXPECT_EQ(PanelStatus(), 0);
  EXPECT_EQ(Slurp("panel-err.txt"), "");
  // The second upload is the one that shows a wrong split: a byte too many or too few taken for
  // the first would shift all of it.
  ExpectPagesRenderedAt("received/upload-2", "2027-01-03 18:30:00");
}

// Ctrl-C, kill and a hang-up end the panel cleanly, with the status of the
// signal and a line saying what it received.
TEST_F(VirtualPanelTest, PanelStoppedBySignalRemovesItsLinkAndSaysWhatItReceived) {
  ASSERT_EQ(Run("stream --at '2026-12-22 09:05:07' --out upload.bin").status, 0);
  const struct {
    int signal;
    bool upload;  // one before the signal
    // 128 plus the signal's number, as shells report it: SIGHUP 1 gives 129, SIGINT 2 gives 130,
    // SIGTERM 15 gives 143.
    int status;
    const char* line;
  } cases[] = {
      {SIGINT, true, 130, "orvessa-cli panel: interrupted by SIGINT after 1 upload, 16136 bytes received\n"},
      {SIGTERM, false, 143, "orvessa-cli panel: interrupted by SIGTERM after 0 uploads, 0 bytes received\n"},
      {SIGHUP, false, 129, "orvessa-cli panel: interrupted by SIGHUP after 0 uploads, 0 bytes received\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Text left over from the panel before would otherwise be read as the new panel's terminal
    // path.
    pending_.clear();
    StartPanel({"--link", "com3", "--out", "received"});
    const std::string slave = NextPanelLine();
    EXPECT_EQ(NextPanelLine(), "com3 -> " + slave);
    if (c.upload) {
      WriteToTerminal(slave, Slurp("upload.bin"));
      // Waiting for this line before the signal makes sure the upload is in the count of the
      // closing message.
      EXPECT_EQ(NextPanelLine(), "upload 1: 2026-12-22 (weekday 2) 09:05:07, pages in received/upload-1");
    }
    EXPECT_TRUE(panel_->Signal(c.signal));
    EXPECT_EQ(PanelStatus(), c.status);
    EXPECT_FALSE(fs::is_symlink(dir_ / "com3"));
    EXPECT_EQ(Slurp("panel-err.txt"), c.line);
    ::close(panelOut_);
    // TearDown closes a descriptor that is not negative, so -1 keeps this one from being closed
    // twice.
    panelOut_ = -1;
  }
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
  // A panel that fails to make its link must neither replace nor remove the file already there.
  EXPECT_EQ(Slurp("com3"), "someone else's");
}
