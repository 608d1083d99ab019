#include "roster/settings_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "unprivileged_posix.h"
#include "os/io_error.h"
#include "roster/settings_format.h"
#include "os/file_store_posix.h"

namespace fs = std::filesystem;

namespace {

// Each test runs in a directory of its own, so the bare name "zhiban.ini"
// never touches the repository.
class SettingsFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zhiban-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }

  std::set<std::string> Entries() const { return ::Entries(dir_); }

  fs::path dir_;
  fs::path previous_;
};

// Every line of a day holds `text`.
TDutyRoster RosterOf(const std::string& text) {
  TDutyRoster roster;
  for (int i = 0; i < TDutyRoster::kLines; ++i) roster.SetLineAt(i, text);
  return roster;
}

// The 28 roster lines of a file, each with CR LF.
std::string RosterLines(const TDutyRoster& roster) {
  std::string out;
  for (int i = 0; i < TDutyRoster::kLines; ++i) out += roster.LineAt(i) + "\r\n";
  return out;
}

const std::string kMonday1 = kDefaultRosterLines[0];

enum class Rest { kDefault, kEmpty };

struct LoadCase {
  const char* name;
  std::optional<std::string> file;  // nullopt: no file at all
  int port;
  int choice;
  std::string speedText;
  std::vector<std::string> lines;  // the first roster lines
  Rest rest;                       // what the others hold
  int error;                       // EInOutError code, 0 for none
};

const std::vector<LoadCase>& LoadCases() {
  static const std::vector<LoadCase> cases = {
      // Defaults must survive a first start.
      {"NoFile", std::nullopt, 1, 0, "57600", {}, Rest::kDefault, 0},
      // End of file is 0 for numbers, empty for text, never an error.
      {"EmptyFile", "", 1, 0, "57600", {}, Rest::kEmpty, 0},
      {"WholeFile", "3\r\n1\r\n" + RosterLines(RosterOf("A")), 3, 1, "115200",
       std::vector<std::string>(28, "A"), Rest::kEmpty, 0},
      // Missing lines are not an error.
      {"FewerThanThirtyLines", "5\r\n0\r\nA\r\nB\r\n", 5, 0, "57600", {"A", "B"}, Rest::kEmpty, 0},
      // Blank line 1: line 2's 3 is the port, Monday's first line the speed.
      {"EmptyLineOneShiftsFields",
       "\r\n3\r\n" + RosterLines(TDutyRoster()),
       3,
       0,
       "57600",
       {},
       Rest::kDefault,
       106},
      // The rest of the number's line is passed over.
      {"NumberThenBlankAndText", "12 twelve\r\n1 more\r\nA\r\n", 9, 1, "115200", {"A"}, Rest::kEmpty, 0},
      {"NumberRunIntoLetters", "12abc\r\n1\r\n", 1, 0, "57600", {}, Rest::kDefault, 106},
      {"PlusSign", "+3\r\n", 3, 0, "57600", {}, Rest::kEmpty, 0},
      {"DollarHex", "$9\r\n", 9, 0, "57600", {}, Rest::kEmpty, 0},
      {"ZeroXHex", "0x9\r\n0X1\r\n", 9, 1, "115200", {}, Rest::kEmpty, 0},
      {"BareXHex", "x7\r\nX0\r\n", 7, 0, "57600", {}, Rest::kEmpty, 0},
      // A typed speed is saved as -1: no entry and an empty speed box.
      {"NoSpeedChoice", "2\r\n-1\r\n" + RosterLines(TDutyRoster()), 2, -1, "", {}, Rest::kDefault, 0},
      {"SpeedIndexBeyondList", "2\r\n2\r\n", 2, -1, "", {}, Rest::kEmpty, 0},
      {"NegativeSpeedIndex", "2\r\n-7\r\n", 2, -1, "", {}, Rest::kEmpty, 0},
      {"LfOnlyLineEnds", "4\n1\nA\n\nB\n", 4, 1, "115200", {"A", "", "B"}, Rest::kEmpty, 0},
      // A CR inside a line is dropped, the line goes on.
      {"CrInsideLine", "2\r\n0\r\nA\rB\r\nC\r", 2, 0, "57600", {"AB", "C"}, Rest::kEmpty, 0},
      {"LineLongerThan255",
       "2\r\n0\r\n" + std::string(300, 'L') + "\r\nM\r\n",
       2,
       0,
       "57600",
       {std::string(300, 'L'), "M"},
       Rest::kEmpty,
       0},
      // Blanks around numbers are skipped, around text kept.
      {"BlanksKeptInText",
       " \t 6  \r\n\x01\x1f"
       "1\r\n  A  \r\n\t\r\n",
       6,
       1,
       "115200",
       {"  A  ", "\t"},
       Rest::kEmpty,
       0},
      // Blank lines before a number are passed over too.
      {"BlankLinesBeforeNumber", "\r\n\n  \r\n8\r\n0\r\n", 8, 0, "57600", {}, Rest::kEmpty, 0},
      // A bad speed keeps the port read before it and defaults after it.
      {"BadSpeedKeepsPort", "6\r\nfast\r\nA\r\n", 6, 0, "57600", {}, Rest::kDefault, 106},
      {"NumberAtEndOfFile", "7", 7, 0, "57600", {}, Rest::kEmpty, 0},
      // The port takes the low 16 bits as a signed value, then 1..9.
      {"PortLow16Bits", "65539\r\n", 3, 0, "57600", {}, Rest::kEmpty, 0},
      {"PortLow16BitsOfNegative", "-65533\r\n", 3, 0, "57600", {}, Rest::kEmpty, 0},
      {"PortLow16BitsNegative", "32775\r\n", 1, 0, "57600", {}, Rest::kEmpty, 0},
      {"PortAboveNine", "10\r\n", 9, 0, "57600", {}, Rest::kEmpty, 0},
      {"Int32Max", "2147483647\r\n0\r\n", 1, 0, "57600", {}, Rest::kEmpty, 0},
      {"Int32Min", "5\r\n-2147483648\r\n", 5, -1, "", {}, Rest::kEmpty, 0},
      {"AboveInt32", "2147483648\r\n", 1, 0, "57600", {}, Rest::kDefault, 106},
      {"BelowInt32", "5\r\n-2147483649\r\n", 5, 0, "57600", {}, Rest::kDefault, 106},
      // Hex is unsigned 32-bit: eight F are -1.
      {"HexAllOnes", "5\r\n$FFFFFFFF\r\n", 5, -1, "", {}, Rest::kEmpty, 0},
      {"HexNineDigits", "$000000009\r\n", 1, 0, "57600", {}, Rest::kDefault, 106},
      {"HexOverflow", "$100000000\r\n", 1, 0, "57600", {}, Rest::kDefault, 106},
      {"HexPrefixAlone", "0x\r\n", 1, 0, "57600", {}, Rest::kDefault, 106},
      {"HexWithSign", "-$5\r\n", 1, 0, "57600", {}, Rest::kDefault, 106},
      {"HexBadDigit", "$1G\r\n", 1, 0, "57600", {}, Rest::kDefault, 106},
      {"SignAlone", "+\r\n", 1, 0, "57600", {}, Rest::kDefault, 106},
      {"DoubleSign", "+-3\r\n", 1, 0, "57600", {}, Rest::kDefault, 106},
      {"DoubleZeroX", "00x3\r\n", 1, 0, "57600", {}, Rest::kDefault, 106},
      // Bytes from 0x7F up are part of the token, not blanks.
      {"HighByteInNumber",
       "\xa1\xa1"
       "3\r\n",
       1,
       0,
       "57600",
       {},
       Rest::kDefault,
       106},
      {"DelInNumber", "3\x7f\r\n", 1, 0, "57600", {}, Rest::kDefault, 106},
      // Only 32 bytes form the number: 32 digits give 1, 33 give 0.
      {"ThirtyTwoByteToken",
       "4\r\n" + std::string(31, '0') + "1\r\nA\r\n",
       4,
       1,
       "115200",
       {"A"},
       Rest::kEmpty,
       0},
      {"TokenCutAtThirtyTwo",
       "4\r\n" + std::string(32, '0') + "1\r\nA\r\n",
       4,
       0,
       "57600",
       {"A"},
       Rest::kEmpty,
       0},
  };
  return cases;
}

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadTable : public SettingsFileTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTable, GivesExpectedValues) {
  const LoadCase& c = GetParam();
  if (c.file) WriteBytes(kSettingsFileName, *c.file);
  TDutyRoster roster;
  TLinkSettings link;
  int error = 0;
  try {
    LoadSettings(roster, link);
  } catch (const EInOutError& e) {
    error = e.Code();
  }
  EXPECT_EQ(error, c.error);
  EXPECT_EQ(link.PortNumber(), c.port);
  EXPECT_EQ(link.SpeedChoice(), c.choice);
  EXPECT_EQ(link.SpeedText(), c.speedText);
  for (int i = 0; i < TDutyRoster::kLines; ++i) {
    const std::string expected = i < static_cast<int>(c.lines.size()) ? c.lines[i]
                                 : c.rest == Rest::kDefault           ? kDefaultRosterLines[i % 4]
                                                                      : "";
    EXPECT_EQ(roster.LineAt(i), expected) << "roster line " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, LoadTable, testing::ValuesIn(LoadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParseSettings, BadNumberNamesTheLineItBeginsOnAndKeepsTheWindowsMessage) {
  struct Case {
    const char* file;
    int line;
  };
  const Case cases[] = {
      {"12abc\r\n1\r\n", 1},
      {"6\r\nfast\r\n", 2},
      // The port comes from line 2, so the speed is looked for on line 3.
      {"\r\n3\r\nMonday\r\n", 3},
      {"\r\n\n  \r\ny1\r\n", 4},
      {"4\nfast\n", 2},
      // A CR alone ends no line; the rest of a number's line is passed over.
      {"\r\r5x\r\n", 1},
      {"5 and more\r\nx\r\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.file)));
    TDutyRoster roster;
    TLinkSettings link;
    try {
      ParseSettings(c.file, roster, link);
      ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.Line(), c.line);
      EXPECT_EQ(e.Code(), EInOutError::kInvalidNumericInput);
      EXPECT_STREQ(e.what(), "Invalid numeric input");
    }
  }
}

TEST_F(SettingsFileTest, WritesThirtyCrLfLinesAndNothingElse) {
  TDutyRoster roster;
  roster.SetLine(2, 3, "");
  roster.SetLine(7, 4, "\xd6\xb5 x ");
  TLinkSettings link;
  link.SetPortNumber(7);
  link.SelectSpeed(1);
  SaveSettings(roster, link);

  std::string expected = "7\r\n1\r\n";
  for (int i = 0; i < 28; ++i) {
    expected += i == 6 ? "" : i == 27 ? "\xd6\xb5 x " : kDefaultRosterLines[i % 4];
    expected += "\r\n";
  }
  EXPECT_EQ(ReadBytes(kSettingsFileName), expected);

  link.SelectSpeed(TLinkSettings::kNoChoice);
  link.SetSpeedText("9600");
  SaveSettings(roster, link);
  EXPECT_EQ(ReadBytes(kSettingsFileName).substr(0, 7), "7\r\n-1\r\n");
}

// Any bytes but CR and LF, empty and long lines, every port and choice.
TEST_F(SettingsFileTest, RandomRostersRoundTripByteForByte) {
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> byte(0, 255), shape(0, 9), port(1, 9), choice(-1, 1);
  for (int round = 0; round < 300; ++round) {
    TDutyRoster roster;
    for (int i = 0; i < TDutyRoster::kLines; ++i) {
      const int s = shape(rng);
      const int length = s == 0 ? 0 : s == 1 ? 256 + byte(rng) * 4 : byte(rng) % 40;
      std::string line;
      while (static_cast<int>(line.size()) < length) {
        const char b = static_cast<char>(byte(rng));
        if (b != '\r' && b != '\n') line += b;
      }
      roster.SetLineAt(i, line);
    }
    TLinkSettings link;
    link.SetPortNumber(port(rng));
    link.SelectSpeed(choice(rng));
    SaveSettings(roster, link);

    TDutyRoster loadedRoster = RosterOf("stale");
    TLinkSettings loadedLink;
    loadedLink.SetPortNumber(5);
    LoadSettings(loadedRoster, loadedLink);
    ASSERT_EQ(loadedRoster, roster) << "round " << round;
    ASSERT_EQ(loadedLink, link) << "round " << round;
  }
  EXPECT_EQ(Entries(), std::set<std::string>{kSettingsFileName});
}

// A pasted line break must not shift the later lines on the next start.
TEST_F(SettingsFileTest, LineBreakInsideALineIsSavedAsASpace) {
  TDutyRoster roster;
  roster.SetLine(1, 1, "A\r\nB");
  roster.SetLine(1, 2, "\nC\r");
  roster.SetLine(7, 4, "D\rE\nF");
  SaveSettings(roster, TLinkSettings());
  const std::string bytes = ReadBytes(kSettingsFileName);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 30);

  TDutyRoster loaded;
  TLinkSettings link;
  LoadSettings(loaded, link);
  EXPECT_EQ(loaded.Line(1, 1), "A  B");
  EXPECT_EQ(loaded.Line(1, 2), " C ");
  EXPECT_EQ(loaded.Line(1, 3), kDefaultRosterLines[2]);
  EXPECT_EQ(loaded.Line(7, 4), "D E F");
}

TEST_F(SettingsFileTest, ReadOnlyFileIsRefusedAndKept) {
  const std::string old = "4\r\n1\r\nold\r\n";
  WriteBytes(kSettingsFileName, old);
  ASSERT_EQ(::chmod(kSettingsFileName, 0444), 0);
  // The mode decides, also for root, who could write the file anyway.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      SaveSettings(TDutyRoster(), TLinkSettings());
      FAIL() << "saved over a read-only file";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.Code(), 5);
      EXPECT_STREQ(e.what(), "File access denied");
    }
  }
  EXPECT_EQ(ReadBytes(kSettingsFileName), old);
  EXPECT_EQ(Entries(), std::set<std::string>{kSettingsFileName});
}

TEST_F(SettingsFileTest, DirectoryNamedLikeTheFile) {
  fs::create_directory(kSettingsFileName);
  TDutyRoster roster = RosterOf("kept");
  TLinkSettings link;
  link.SetPortNumber(4);
  LoadSettings(roster, link);
  EXPECT_EQ(roster, RosterOf("kept"));
  EXPECT_EQ(link.PortNumber(), 4);

  try {
    SaveSettings(roster, link);
    FAIL() << "saved over a directory";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "File access denied");
  }
  EXPECT_TRUE(fs::is_directory(kSettingsFileName));
  EXPECT_TRUE(fs::is_empty(kSettingsFileName));
  EXPECT_EQ(Entries(), std::set<std::string>{kSettingsFileName});
}

TEST_F(SettingsFileTest, SymbolicLinkStaysAndItsTargetIsReplaced) {
  fs::create_directory("data");
  WriteBytes("data/real.ini", "old");
  fs::create_symlink("data/real.ini", kSettingsFileName);
  TLinkSettings link;
  link.SetPortNumber(6);
  SaveSettings(TDutyRoster(), link);
  EXPECT_TRUE(fs::is_symlink(kSettingsFileName));
  EXPECT_EQ(ReadBytes("data/real.ini").substr(0, 3), "6\r\n");
  EXPECT_EQ(Entries(), (std::set<std::string>{"data", kSettingsFileName}));

  // A dangling link names the file to create; a link inside the target's
  // directory is followed relative to that directory.
  fs::create_symlink("real.ini", "data/hop.ini");
  fs::create_symlink("data/hop.ini", "second.ini");
  fs::create_symlink("missing.ini", "dangling.ini");
  SaveSettings(SystemFileStore(), "second.ini", TDutyRoster(), TLinkSettings());
  SaveSettings(SystemFileStore(), "dangling.ini", TDutyRoster(), TLinkSettings());
  EXPECT_EQ(ReadBytes("data/real.ini").substr(0, 3), "1\r\n");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("missing.ini")));
  EXPECT_TRUE(fs::is_symlink("dangling.ini"));
}

TEST_F(SettingsFileTest, PermissionBitsAreKept) {
  WriteBytes(kSettingsFileName, "1\r\n");
  ASSERT_EQ(::chmod(kSettingsFileName, 0604), 0);
  SaveSettings(TDutyRoster(), TLinkSettings());
  EXPECT_EQ(fs::status(kSettingsFileName).permissions(), fs::perms(0604));

  const mode_t umask = ::umask(027);
  SaveSettings(SystemFileStore(), "new.ini", TDutyRoster(), TLinkSettings());
  ::umask(umask);
  EXPECT_EQ(fs::status("new.ini").permissions(), fs::perms(0640));
}

// A POSIX store whose `step` call fails with `err`; a write fails only
// after a first part went out, as on a disk that fills up midway.
enum class Step { kNone, kOpenTemp, kRead, kWrite, kFchmod, kFchown, kFsync, kClose, kRename };

class FailingStore : public TPosixFileStore {
 public:
  FailingStore(Step step, int err) : step_(step), err_(err) {}
  int openFiles = 0;

 protected:
  int Open(const char* path, int flags, mode_t mode) override {
    if (step_ == Step::kOpenTemp && (flags & O_CREAT)) return Fail();
    const int fd = TPosixFileStore::Open(path, flags, mode);
    if (fd >= 0) ++openFiles;
    return fd;
  }
  ssize_t Read(int fd, void* buffer, size_t size) override {
    return step_ == Step::kRead ? Fail() : TPosixFileStore::Read(fd, buffer, size);
  }
  ssize_t Write(int fd, const void* data, size_t size) override {
    if (step_ == Step::kWrite && wrote_) return Fail();
    wrote_ = true;
    return TPosixFileStore::Write(fd, data, step_ == Step::kWrite ? size / 2 : size);
  }
  int Fchmod(int fd, mode_t mode) override {
    return step_ == Step::kFchmod ? Fail() : TPosixFileStore::Fchmod(fd, mode);
  }
  int Fchown(int fd, uid_t owner, gid_t group) override {
    return step_ == Step::kFchown ? Fail() : TPosixFileStore::Fchown(fd, owner, group);
  }
  int Fsync(int fd) override { return step_ == Step::kFsync ? Fail() : TPosixFileStore::Fsync(fd); }
  int Close(int fd) override {
    --openFiles;
    // Like Linux, a failing close still releases the descriptor.
    const int result = TPosixFileStore::Close(fd);
    return step_ == Step::kClose ? Fail() : result;
  }
  int Rename(const char* from, const char* to) override {
    return step_ == Step::kRename ? Fail() : TPosixFileStore::Rename(from, to);
  }

 private:
  int Fail() {
    errno = err_;
    return -1;
  }
  Step step_;
  int err_;
  bool wrote_ = false;
};

TEST_F(SettingsFileTest, FailedSaveLeavesOldFileAndNoTemporary) {
  struct Case {
    Step step;
    int err;
    const char* message;
  };
  const std::string old = "3\r\n1\r\nold roster\r\n";
  const TDutyRoster roster = RosterOf(std::string(100, 'n'));
  for (const Case c :
       {Case{Step::kOpenTemp, EMFILE, "Too many open files"}, Case{Step::kWrite, ENOSPC, "I/O error 112"},
        Case{Step::kWrite, EDQUOT, "I/O error 112"}, Case{Step::kFchmod, EPERM, "File access denied"},
        Case{Step::kFsync, EDQUOT, "I/O error 112"}, Case{Step::kClose, ENOSPC, "I/O error 112"},
        Case{Step::kRename, EBUSY, "I/O error 32"}}) {
    SCOPED_TRACE(c.message);
    WriteBytes(kSettingsFileName, old);
    ASSERT_EQ(::chmod(kSettingsFileName, 0640), 0);
    FailingStore store(c.step, c.err);
    try {
      SaveSettings(store, kSettingsFileName, roster, TLinkSettings());
      ADD_FAILURE() << "save did not fail";
    } catch (const EInOutError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(store.openFiles, 0);
    EXPECT_EQ(ReadBytes(kSettingsFileName), old);
    EXPECT_EQ(fs::status(kSettingsFileName).permissions(), fs::perms(0640));
    EXPECT_EQ(Entries(), std::set<std::string>{kSettingsFileName});

    // The next close tries again and succeeds.
    SaveSettings(roster, TLinkSettings());
    EXPECT_EQ(ReadBytes(kSettingsFileName), FormatSettings(roster, TLinkSettings()));
  }
}

// The same with the kernel refusing the write: a file size limit, with the
// signal it sends at its default (which would end the process).
TEST_F(SettingsFileTest, WriteRefusedByKernelMidwayLeavesOldFile) {
  const std::string old = "3\r\n1\r\n";
  WriteBytes(kSettingsFileName, old);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previousHandler = ::signal(SIGXFSZ, SIG_DFL);
  rlimit small = saved;
  small.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string message;
  try {
    SaveSettings(TDutyRoster(), TLinkSettings());
  } catch (const EInOutError& e) {
    message = e.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(::signal(SIGXFSZ, previousHandler), SIG_DFL);  // as it was again
  EXPECT_EQ(message, "I/O error 223");
  EXPECT_EQ(ReadBytes(kSettingsFileName), old);
  EXPECT_EQ(Entries(), std::set<std::string>{kSettingsFileName});
}

TEST_F(SettingsFileTest, LoadClosesTheFileOnEveryWayOut) {
  WriteBytes(kSettingsFileName, "2\r\nbad\r\n");
  FailingStore parsing(Step::kNone, 0);
  TDutyRoster roster;
  TLinkSettings link;
  EXPECT_THROW(LoadSettings(parsing, kSettingsFileName, roster, link), EInOutError);
  EXPECT_EQ(parsing.openFiles, 0);
  EXPECT_EQ(link.PortNumber(), 2);

  // A failed read applies nothing.
  FailingStore reading(Step::kRead, EIO);
  TLinkSettings untouched;
  try {
    LoadSettings(reading, kSettingsFileName, roster, untouched);
    ADD_FAILURE() << "load did not fail";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Code(), EInOutError::kReadFault);
  }
  EXPECT_EQ(reading.openFiles, 0);
  EXPECT_EQ(untouched, TLinkSettings());

  // After a failed load a save writes the whole file from what is held.
  SaveSettings(roster, link);
  EXPECT_EQ(ReadBytes(kSettingsFileName), FormatSettings(roster, link));
}

// A file the program cannot load must survive the save that follows.
TEST_F(SettingsFileTest, BackUpKeepsTheFileAsItIs) {
  // Notepad's byte-order mark: the load fails, the bytes are copied as they are.
  const std::string bom =
      "\xef\xbb\xbf"
      "3\r\n1\r\n\xd6\xb5\xb0\xe0\r\n";
  WriteBytes(kSettingsFileName, bom);
  WriteBytes("zhiban.ini.bak", "an older backup");
  TDutyRoster roster;
  TLinkSettings link;
  EXPECT_THROW(LoadSettings(roster, link), EInOutError);
  BackUpSettingsFile();
  SaveSettings(roster, link);
  EXPECT_EQ(ReadBytes("zhiban.ini.bak"), bom);
  EXPECT_EQ(ReadBytes(kSettingsFileName), FormatSettings(roster, link));

  // A file that cannot be read at all is moved aside, not copied.
  const std::string unreadable = "4\r\n0\r\nunreadable\r\n";
  WriteBytes(kSettingsFileName, unreadable);
  FailingStore store(Step::kRead, EIO);
  BackUpSettingsFile(store, kSettingsFileName);
  EXPECT_EQ(ReadBytes("zhiban.ini.bak"), unreadable);
  EXPECT_EQ(Entries(), std::set<std::string>{"zhiban.ini.bak"});

  // No file, or a directory of that name: nothing to keep, nothing changes.
  BackUpSettingsFile();
  EXPECT_EQ(ReadBytes("zhiban.ini.bak"), unreadable);
  fs::create_directory(kSettingsFileName);
  BackUpSettingsFile();
  EXPECT_EQ(ReadBytes("zhiban.ini.bak"), unreadable);
  EXPECT_TRUE(fs::is_directory(kSettingsFileName));
}

ino_t Inode(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_ino;
}

// A FIFO or a terminal named zhiban.ini must not hold the program up: the
// load takes it for no file; a save does not replace it. The alarm ends
// the test, should the open wait after all.
TEST_F(SettingsFileTest, FifoOrTerminalNamedLikeTheFileIsNoFile) {
  ASSERT_EQ(::mkfifo(kSettingsFileName, 0644), 0);
  ::alarm(10);
  TDutyRoster roster = RosterOf("kept");
  TLinkSettings link;
  LoadSettings(roster, link);
  EXPECT_EQ(roster, RosterOf("kept"));
  BackUpSettingsFile();
  try {
    SaveSettings(roster, link);
    ADD_FAILURE() << "saved into a FIFO nobody reads";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.what(), std::string("I/O error: nothing reads from this FIFO"));
  }
  EXPECT_TRUE(fs::is_fifo(kSettingsFileName));
  EXPECT_EQ(Entries(), std::set<std::string>{kSettingsFileName});

  fs::remove(kSettingsFileName);
  int master = -1, slave = -1;
  char name[256];
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  fs::create_symlink(name, kSettingsFileName);
  LoadSettings(roster, link);
  EXPECT_EQ(roster, RosterOf("kept"));
  ::alarm(0);
  ::close(slave);
  ::close(master);
}

TEST_F(SettingsFileTest, FileOfMoreThanOneMebibyteIsRefusedUnread) {
  // The limit itself still reads: one long Monday line.
  std::string bytes = "4\r\n1\r\n";
  bytes += std::string(TFileStore::kMaxFileBytes - bytes.size(), 'x');
  WriteBytes(kSettingsFileName, bytes);
  TDutyRoster roster;
  TLinkSettings link;
  LoadSettings(roster, link);
  EXPECT_EQ(roster.LineAt(0).size(), TFileStore::kMaxFileBytes - 6);

  WriteBytes(kSettingsFileName, bytes + "x");
  roster = TDutyRoster();
  link = TLinkSettings();
  try {
    LoadSettings(roster, link);
    ADD_FAILURE() << "loaded";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "I/O error 223");
  }
  EXPECT_EQ(roster, TDutyRoster());
  EXPECT_EQ(link, TLinkSettings());
}

// Nothing writes a file that the next load would refuse: such a save fails
// and leaves the old file; one byte less is written and reads back.
TEST_F(SettingsFileTest, ASaveTheLoadWouldRefuseWritesNothing) {
  WriteBytes(kSettingsFileName, "old");
  TDutyRoster roster = RosterOf("");
  const std::size_t rest = TFileStore::kMaxFileBytes - FormatSettings(roster, TLinkSettings()).size();
  roster.SetLineAt(27, std::string(rest + 1, 'x'));
  try {
    SaveSettings(roster, TLinkSettings());
    ADD_FAILURE() << "saved";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "I/O error 223");
  }
  EXPECT_EQ(ReadBytes(kSettingsFileName), "old");
  EXPECT_EQ(Entries(), std::set<std::string>{kSettingsFileName});

  roster.SetLineAt(27, std::string(rest, 'x'));
  SaveSettings(roster, TLinkSettings());
  TDutyRoster loaded;
  TLinkSettings link;
  LoadSettings(loaded, link);
  EXPECT_EQ(loaded, roster);
}

// Where the new file cannot be made beside it, or it would lose something,
// the file is rewritten in place, as the plain rewrite did.
TEST_F(SettingsFileTest, RewrittenInPlaceWhenReplacingItWouldFailOrLoseSomething) {
  const TDutyRoster roster = RosterOf("new");
  const std::string expected = FormatSettings(roster, TLinkSettings());

  // A writable file in a directory the user may not write.
  fs::create_directory("locked");
  WriteBytes("locked/zhiban.ini", "old");
  ASSERT_EQ(::chmod("locked/zhiban.ini", 0666), 0);
  ASSERT_EQ(::chmod("locked", 0555), 0);
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);  // mkdtemp's 0700 would keep another user out
  const ino_t locked = Inode("locked/zhiban.ini");
  EXPECT_TRUE(AsUnprivilegedUser(
      [&] { SaveSettings(SystemFileStore(), "locked/zhiban.ini", roster, TLinkSettings()); }));
  ASSERT_EQ(::chmod("locked", 0755), 0);
  EXPECT_EQ(ReadBytes("locked/zhiban.ini"), expected);
  EXPECT_EQ(Inode("locked/zhiban.ini"), locked);
  EXPECT_EQ(::Entries(dir_ / "locked"), std::set<std::string>{kSettingsFileName});

  // Several hard links: every name sees the new roster.
  WriteBytes(kSettingsFileName, "old");
  ASSERT_EQ(::link(kSettingsFileName, "other.ini"), 0);
  SaveSettings(roster, TLinkSettings());
  EXPECT_EQ(ReadBytes("other.ini"), expected);
  EXPECT_EQ(fs::hard_link_count(kSettingsFileName), 2u);
  fs::remove("other.ini");

  // An owner that cannot be given to the new file.
  WriteBytes(kSettingsFileName, "old");
  const ino_t before = Inode(kSettingsFileName);
  FailingStore noChown(Step::kFchown, EPERM);
  // As root the new file would be root's; as anyone else it is theirs already.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(kSettingsFileName, 65534, 65534), 0);
  }
  SaveSettings(noChown, kSettingsFileName, roster, TLinkSettings());
  EXPECT_EQ(ReadBytes(kSettingsFileName), expected);
  EXPECT_EQ(Entries(), (std::set<std::string>{"locked", kSettingsFileName}));
  if (root) {
    EXPECT_EQ(Inode(kSettingsFileName), before);
  }
  EXPECT_EQ(noChown.openFiles, 0);
}

TEST_F(SettingsFileTest, RootsSaveKeepsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give the file to another user";
  WriteBytes(kSettingsFileName, "old");
  ASSERT_EQ(::chown(kSettingsFileName, 65534, 65534), 0);
  ASSERT_EQ(::chmod(kSettingsFileName, 0640), 0);
  SaveSettings(RosterOf("new"), TLinkSettings());
  struct stat st {};
  ASSERT_EQ(::stat(kSettingsFileName, &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadBytes(kSettingsFileName), FormatSettings(RosterOf("new"), TLinkSettings()));
}

TEST_F(SettingsFileTest, TemporariesOfProcessesThatEndedAreRemoved) {
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string stale = "zhiban.ini.tmp-" + std::to_string(gone) + "-0";
  const std::string running = "zhiban.ini.tmp-1-0";  // init never ends
  const std::string other = "other.ini.tmp-" + std::to_string(gone) + "-0";
  const std::string noPid = "zhiban.ini.tmp-x-0";
  for (const std::string& name : {stale, running, other, noPid}) WriteBytes(name, "half a roster");
  SaveSettings(TDutyRoster(), TLinkSettings());
  EXPECT_EQ(Entries(), (std::set<std::string>{kSettingsFileName, running, other, noPid}));
}

// What is no regular file is written in place, as by any program, and its
// errors are reported; the link stays.
TEST_F(SettingsFileTest, DeviceBehindTheNameIsWrittenInPlace) {
  fs::create_symlink("/dev/full", kSettingsFileName);
  try {
    SaveSettings(TDutyRoster(), TLinkSettings());
    ADD_FAILURE() << "wrote to /dev/full";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "I/O error 112");
    EXPECT_EQ(e.SystemText(), "No space left on device");
  }
  EXPECT_TRUE(fs::is_symlink(kSettingsFileName));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

}  // namespace
