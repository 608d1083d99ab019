// orvessa-cli send --ini -: the settings from standard input, as a relay over
// ssh gives them to the PC beside the panel.
#include "cli_fixture.h"
#include "panel_line.h"

namespace {

// The settings file with `line` as Monday's first line.
std::string SettingsWith(const std::string& line) {
  std::string ini = "1\r\n0\r\n" + line + "\r\n";
  for (int i = 1; i < 28; ++i) ini += "\r\n";
  return ini;
}

}  // namespace

class RelayTest : public CliTest {};

TEST_F(RelayTest, SendTakesTheSettingsFromAPipeNotFromTheWorkingDirectory) {
  WriteSettings(SettingsWith("here"));
  WriteFile("relayed.ini", SettingsWith("relayed"));
  TPanelLine line;
  const TRun send = RunIn("cat relayed.ini |", "send --ini - --device " + line.Path());
  ASSERT_EQ(send.status, 0) << send.err;
  EXPECT_EQ(send.err, "");
  ASSERT_EQ(line.Received().size(), kUploadBytes);
  const std::string at = AtOfUpload(line.Received());
  ASSERT_EQ(Run("stream --ini relayed.ini --at '" + at + "' --out relayed.bin").status, 0);
  EXPECT_EQ(line.Received(), Slurp("relayed.bin"));
  EXPECT_EQ(Slurp("zhiban.ini"), SettingsWith("here"));

  // The other verbs that only read take it so too.
  const TRun show = RunIn("cat relayed.ini |", "show --ini -");
  EXPECT_EQ(show.status, 0) << show.err;
  EXPECT_EQ(show.out, Run("show --ini relayed.ini").out);
}

TEST_F(RelayTest, WhatCannotBeSettingsFromStandardInputSendsNothing) {
  struct Case {
    const char* input;  // shell commands whose output is standard input
    std::string args;   // DEVICE for the pseudo-terminal
    int status;
    std::string err;  // its first line
  };
  const Case cases[] = {
      // A relay whose sender failed gives nothing: no week of empty lines.
      {"true", "send --ini - --device DEVICE", 1,
       "orvessa-cli send: standard input is empty: no settings came"},
      {"head -c 1048577 /dev/zero", "send --ini - --device DEVICE", 1,
       "orvessa-cli send: cannot read standard input: more than 1 MiB"},
      {"printf 'x\\r\\n'", "send --ini - --device DEVICE", 1,
       "orvessa-cli send: standard input: line 1: Invalid numeric input"},
      // Nowhere to write a change to.
      {"cat zhiban.ini", "set --ini - --port 3", 2,
       "orvessa-cli set: --ini -: standard input cannot be written back"},
  };
  WriteSettings(SettingsWith("here"));
  for (const Case& c : cases) {
    TPanelLine line(300);
    std::string args = c.args;
    if (const auto at = args.find("DEVICE"); at != std::string::npos) args.replace(at, 6, line.Path());
    const TRun run = RunIn(std::string(c.input) + " |", args);
    EXPECT_EQ(run.status, c.status) << c.input;
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.err) << c.input;
    EXPECT_EQ(line.Received(), "") << c.input;
  }
  EXPECT_EQ(Slurp("zhiban.ini"), SettingsWith("here"));
  EXPECT_FALSE(Exists("-.lock"));
}
