// orvessa-cli send to several devices at once.
#include <regex>

#include "cli_fixture.h"
#include "fake_com_port_server.h"
#include "panel_line.h"

// Sends one composition to two or three devices in a single run of the tool and compares what each
// device received, what was printed and the exit status. Simulated lines, and in one test a fake
// server, take the uploads. Where the bytes matter, the moment is read back out of an upload and
// `stream` is run for it, so an upload is compared with a file and not only with the other upload.
// The expected exit statuses are 0 when all were sent, 1 when a device failed and 2 for bad
// arguments.
class SeveralDevicesTest : public CliTest {};

TEST_F(SeveralDevicesTest, EveryDeviceGetsTheSameWeekAndALineOfItsOwn) {
  TPanelLine first, second;
  ASSERT_FALSE(first.Path().empty());
  ASSERT_FALSE(second.Path().empty());
  // The missing device stands between the two good ones, so the second line gets its bytes only if
  // the run goes on after a failure.
  const TRun run = Run("send --device " + first.Path() + " --device missing --device " + second.Path());
  EXPECT_EQ(run.status, 1);
  // A failure stops no other device, and is said last, with how many failed.
  EXPECT_EQ(run.err,
            "missing: Com error: No such file or directory\norvessa-cli send: 1 of 3 devices failed\n");
  EXPECT_TRUE(std::regex_match(run.out, std::regex(first.Path() + ": sent in [0-9]+\\.[0-9] s\n" +
                                                   second.Path() + ": sent in [0-9]+\\.[0-9] s\n")))
      << run.out;
  // One composition from one clock reading: the same bytes on both lines,
  // those `stream` writes for that moment.
  ASSERT_EQ(first.Received().size(), kUploadBytes);
  EXPECT_EQ(second.Received(), first.Received());
  ASSERT_EQ(Run("stream --at '" + AtOfUpload(first.Received()) + "' --out stream.bin").status, 0);
  EXPECT_EQ(first.Received(), Slurp("stream.bin"));
}

TEST_F(SeveralDevicesTest, AllSentExitsZeroAndQuietKeepsOnlyFailures) {
  // The empty string is the plain run: out must hold text there and be empty with --quiet, which
  // is why out.empty() is compared with !quiet.empty().
  for (const std::string quiet : {"", " --quiet"}) {
    TPanelLine first, second;
    const TRun run = Run("send --device " + first.Path() + " --device " + second.Path() + quiet);
    EXPECT_EQ(run.status, 0) << quiet;
    EXPECT_EQ(run.err, "") << quiet;
    EXPECT_EQ(run.out.empty(), !quiet.empty()) << run.out;
    EXPECT_EQ(first.Received().size(), kUploadBytes) << quiet;
    EXPECT_EQ(second.Received().size(), kUploadBytes) << quiet;
  }
}

TEST_F(SeveralDevicesTest, AServerThatClosesMidUploadLeavesTheOtherDeviceWhole) {
  TFakeComPortBehaviour behaviour;
  behaviour.closeAfterData = 3000;
  TFakeComPortServer server(behaviour);
  ASSERT_NE(server.Port(), 0);
  TPanelLine line;
  const TRun run = Run("send --device " + server.Device() + " --device " + line.Path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, server.Device() + ": Cannot write to " + server.Device() +
                         ": the server closed the connection\norvessa-cli send: 1 of 2 devices failed\n");
  EXPECT_EQ(line.Received().size(), kUploadBytes);
  ASSERT_EQ(Run("stream --at '" + AtOfUpload(line.Received()) + "' --out stream.bin").status, 0);
  EXPECT_EQ(line.Received(), Slurp("stream.bin"));
}

// One device named twice, under one name or two, is sent to once at most:
// it is a bad argument before anything is sent.
TEST_F(SeveralDevicesTest, TheSameDeviceTwiceIsABadArgument) {
  TPanelLine line(300);
  // A second name for the same line, so that the two can be matched only by following the link,
  // not by comparing their text.
  std::filesystem::create_symlink(line.Path(), dir_ / "com1");
  struct Case {
    std::string first;
    std::string second;
    std::string message;  // after "orvessa-cli send: "
  };
  // The missing pair shows that two spellings match even where no such device exists; the rfc2217
  // pair differs only in the case of the host and a closing slash.
  const Case cases[] = {
      {line.Path(), line.Path(), "--device " + line.Path() + " given twice"},
      {line.Path(), "com1", "--device com1 names the same device as --device " + line.Path()},
      {"./com1", "com1", "--device com1 names the same device as --device ./com1"},
      {"./missing", "missing", "--device missing names the same device as --device ./missing"},
      {"rfc2217://Panel:4000", "rfc2217://panel:4000/",
       "--device rfc2217://panel:4000/ names the same device as --device rfc2217://Panel:4000"},
      {"", line.Path(), "--device must name a device or rfc2217://HOST:PORT, not ''"},
  };
  for (const Case& c : cases) {
    // The quotes keep the empty name of the last case as an argument of its own; without them the
    // shell would drop it.
    const TRun run = Run("send --device '" + c.first + "' --device '" + c.second + "'");
    EXPECT_EQ(run.status, 2) << c.first << " " << c.second;
    // rfind with position 0 finds a match only at the very start, so this checks a prefix and
    // leaves the usage text after it free.
    EXPECT_EQ(run.err.rfind("orvessa-cli send: " + c.message + "\nusage:", 0), 0u) << run.err;
  }
  EXPECT_EQ(line.Received(), "");
}
