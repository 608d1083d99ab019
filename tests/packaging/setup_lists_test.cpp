// scripts/setup.sh's purposes: `make run` must not bring the test tools along.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell_run.h"

namespace {

// Drops the exit status, so a command that fails looks like one that printed little or nothing.
std::string Output(const std::string& command) { return Shell(command).out; }

// Order and duplicates are lost and blank lines skipped, so empty output gives an empty set.
std::set<std::string> Lines(const std::string& text) {
  std::set<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.insert(line);
  return lines;
}

// Standard error is not collected: a script that fails before listing gives an empty set, which
// the tests must rule out themselves.
std::set<std::string> Purpose(const std::string& name) {
  return Lines(Output("'" ORVESSA_SOURCE_DIR "/scripts/setup.sh' --list " + name));
}

std::string Joined(const std::set<std::string>& names) {
  std::string joined;
  for (const std::string& n : names) joined += n + " ";
  return joined;
}

// What apt would install for the list on a machine with nothing installed.
std::set<std::string> InstalledFromNothing(const std::set<std::string>& names) {
  // -s only simulates, and the empty status file hides what this machine has installed. A line
  // "Inst make (4.3 ...)" yields "make".
  const std::string command = "apt-get -s -o Dir::State::status=/dev/null install --no-install-recommends " +
                              Joined(names) + " 2>/dev/null | awk '/^Inst /{print $2}'";
  return Lines(Output(command));
}

// make test builds the programs and the package too; make deb builds the programs.
TEST(SetupListsTest, EachPurposeHoldsThoseItBuildsOn) {
  const struct {
    const char* purpose;
    const char* builds_on;
  } kCases[] = {{"test", "run"}, {"test", "deb"}, {"deb", "run"}};
  for (const auto& c : kCases) {
    const std::set<std::string> bigger = Purpose(c.purpose);
    const std::set<std::string> smaller = Purpose(c.builds_on);
    // An empty set would let the loop below pass without checking a name.
    EXPECT_FALSE(smaller.empty()) << c.builds_on;
    for (const std::string& p : smaller) EXPECT_TRUE(bigger.count(p)) << c.purpose << " lacks " << p;
  }
}

TEST(SetupListsTest, RunPullsInNoPackageOnlyTestsOrTheFuzzerNeed) {
  const std::set<std::string> run = Purpose("run");
  std::set<std::string> extras;
  for (const char* purpose : {"test", "fuzz"})
    for (const std::string& p : Purpose(purpose))
      if (!run.count(p)) extras.insert(p);
  ASSERT_FALSE(extras.empty());

  const std::set<std::string> pulled = InstalledFromNothing(run);
  // Must come before the check of the extras: if apt fails, pulled is empty and no extra would
  // ever be found in it.
  for (const std::string& p : run) ASSERT_TRUE(pulled.count(p)) << p << ": apt knows nothing of it";
  for (const std::string& p : extras) EXPECT_FALSE(pulled.count(p)) << "make run would install " << p;
}

// The temporary stream closes at the end of its statement, so the text is on disk before the file
// becomes executable.
void WriteScript(const std::filesystem::path& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body;
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

TEST(SetupListsTest, MissingPackagesTakeOneInstallWhoseSummaryShowsOnce) {
  // mkdtemp writes the final name over the X's in place, hence a mutable string.
  std::string dir = (std::filesystem::temp_directory_path() / "setup-test-XXXXXX").string();
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  // Stand-ins: nothing is installed, we are root, and apt-get logs each call
  // and prints an install's summary as apt does.
  WriteScript(dir + "/dpkg-query", "exit 1\n");
  WriteScript(dir + "/id", "echo 0\n");
  // The spaces around $* let "install" match as a whole word at either end of the call too.
  WriteScript(dir + "/apt-get",
              "echo \"$*\" >>'" + dir +
                  "/apt.log'\n"
                  "case \" $* \" in *\" install \"*) echo 'Need to get 1 kB of archives.';; esac\n");
  const TShellRun run =
      Shell("PATH='" + dir + "':\"$PATH\" '" ORVESSA_SOURCE_DIR "/scripts/setup.sh' fuzz 2>&1");
  std::ifstream log(dir + "/apt.log");
  std::vector<std::string> installs;
  for (std::string call; std::getline(log, call);)
    if ((" " + call + " ").find(" install ") != std::string::npos) installs.push_back(call);
  std::filesystem::remove_all(dir);

  EXPECT_EQ(run.status, 0) << run.out;
  std::string missing = Output("'" ORVESSA_SOURCE_DIR "/scripts/setup.sh' --list fuzz");
  // One name per line becomes one line: "a\nb\n" turns into "a b ", and pop_back takes the last
  // space. The list must not be empty.
  std::replace(missing.begin(), missing.end(), '\n', ' ');
  missing.pop_back();
  EXPECT_EQ(run.out, "Setting up for 'fuzz': " + missing + "\nNeed to get 1 kB of archives.\n");
  EXPECT_EQ(installs.size(), 1u);
}

TEST(SetupListsTest, UnknownPurposeIsAUsageError) {
  // Output gives no status, so the shell echoes it into the text compared.
  EXPECT_EQ(Output("'" ORVESSA_SOURCE_DIR "/scripts/setup.sh' --list tests 2>&1; echo status=$?"),
            "usage: scripts/setup.sh [--list] run|test|fuzz|deb\nstatus=2\n");
}

}  // namespace
