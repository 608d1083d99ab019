// orvessa-cli send as a scheduled send runs it: waiting its turn for a port
// another upload holds, its options from a file, one line for the journal.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <chrono>
#include <ctime>
#include <regex>
#include <thread>

#include "calendar_days.h"
#include "cli_fixture.h"
#include "process_state.h"
#include "fake_com_port_server.h"

namespace {

class SendScheduleTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    char name[64];
    ASSERT_EQ(::openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    device_ = name;
  }
  void TearDown() override {
    children_.clear();
    ::close(master_);
    ::close(slave_);
    CliTest::TearDown();
  }

  // Starts orvessa-cli in the test's directory, its output in `name`.out and `name`.err.
  TChild& Start(const std::string& args, const std::string& name) {
    return *children_.emplace_back(std::make_unique<TChild>(
        std::vector<std::string>{"/bin/sh", "-c", "exec '" ORVESSA_CLI "' " + args}, dir_,
        TChildOutput::File(dir_ / (name + ".out")), TChildOutput::File(dir_ / (name + ".err"))));
  }

  // Waits up to 10 s for `name` to hold `text`.
  bool Says(const std::string& name, const std::string& text) {
    for (int i = 0; i < 1000; ++i) {
      if (Slurp(name).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // What arrives on the line until `count` bytes came or it stays quiet for 5 s.
  std::string Receive(std::size_t count) { return Drain(master_, 5000, count); }

  int master_ = -1;
  int slave_ = -1;
  std::string device_;
  std::vector<std::unique_ptr<TChild>> children_;
};

TEST_F(SendScheduleTest, SendThatFindsThePortHeldWaitsAndBothUploadsArriveWhole) {
  // The first holds the port until the line has taken its upload: nothing
  // reads the line yet, so its drain waits.
  TChild& first = Start("send --quiet --device " + device_, "first");
  pollfd p{master_, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 10000), 1);
  TChild& second = Start("send --log --device " + device_, "second");
  ASSERT_TRUE(Says("second.err", device_ + ": held by another program; waiting up to 10 s\n"))
      << Slurp("second.err");

  const std::string line = Receive(2 * kUploadBytes);
  EXPECT_EQ(first.Wait(), 0) << Slurp("first.err");
  EXPECT_EQ(second.Wait(), 0) << Slurp("second.err");
  ASSERT_EQ(line.size(), 2 * kUploadBytes);
  // One after the other, each whole: both decode, the first has all its bytes.
  WriteFile("one.bin", line.substr(0, kUploadBytes));
  WriteFile("two.bin", line.substr(kUploadBytes));
  for (const char* upload : {"one.bin", "two.bin"}) {
    const TRun decoded = Run(std::string("decode ") + upload);
    EXPECT_EQ(decoded.status, 0) << upload << ": " << decoded.err;
  }
  EXPECT_EQ(Slurp("first.out"), "");
  EXPECT_TRUE(Slurp("second.out").starts_with("sent the week of ")) << Slurp("second.out");
}

TEST_F(SendScheduleTest, PortHeldBeyondTheWaitIsAComError) {
  // The test holds the line's lock itself, so the port stays held however
  // long each send takes to start.
  ASSERT_EQ(::flock(slave_, LOCK_EX | LOCK_NB), 0);
  for (const int wait : {0, 1}) {
    SCOPED_TRACE(wait);
    const std::string name = "wait" + std::to_string(wait);
    const auto start = std::chrono::steady_clock::now();
    TChild& send = Start("send --wait " + std::to_string(wait) + " --device " + device_, name);
    const std::string waiting =
        "orvessa-cli send: " + device_ + ": held by another program; waiting up to 1 s\n";
    // The wait is bounded from the moment the send says it waits, not from its start-up.
    if (wait > 0) {
      ASSERT_TRUE(Says(name + ".err", waiting)) << Slurp(name + ".err");
    }
    const auto said = std::chrono::steady_clock::now();
    EXPECT_EQ(send.Wait(), 1);
    const auto end = std::chrono::steady_clock::now();
    EXPECT_EQ(Slurp(name + ".err"), (wait > 0 ? waiting : "") + "orvessa-cli send: Com error: " + device_ +
                                        ": held by another program\n");
    EXPECT_GE(end - start, std::chrono::seconds(wait));
    // Its end within a margin for a loaded machine, well short of the 10 s it waits by default.
    if (wait > 0) {
      EXPECT_LT(end - said, std::chrono::seconds(wait + 5));
    }
  }
}

TEST_F(SendScheduleTest, OptionsFromAFileComeBeforeTheCommandLinesAndNeverPassAShell) {
  // The unit's own --log as well: a switch twice is the switch.
  WriteFile("send.conf", "# the panel in the hall\n--device '" + device_ + "'\n--log  # for the journal\n");
  std::string line;
  std::thread reader([&] { line = Receive(kUploadBytes); });
  const TRun run = Run("send --log --options send.conf --quiet");
  reader.join();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(line.size(), kUploadBytes);
  EXPECT_TRUE(std::regex_match(run.out, std::regex("sent the week of [0-9]{4}-[0-9]{2}-[0-9]{2} to " +
                                                   device_ + " in [0-9]+\\.[0-9] s\n")))
      << run.out;

  struct Case {
    const char* conf;
    const char* args;
    int status;
    const char* err;
  };
  const Case cases[] = {
      // What a shell would run stays a word: here a file name that is no device.
      {"--device \"$(touch ran)\"", "", 1, "Com error: $(touch ran): No such file or directory"},
      {"--device 'unclosed\n", "", 2, "send.conf line 1: a single quote is never closed"},
      {"--device /dev/null", "--device /dev/null", 2, "--device /dev/null given twice"},
      // A word's fault names its line. A send that got past its words would
      // go to a path that is no port.
      {"--log\n--wait 9999", "--device not-a-port", 2,
       "send.conf line 2: --wait must be a number from 0 to 600, not '9999'"},
      {"# a comment\n\n--bogus", "--device not-a-port", 2, "send.conf line 3: unknown option --bogus"},
      {"--log\n--quiet stray\n", "--device not-a-port", 2, "send.conf line 2: unexpected argument 'stray'"},
      {"--quiet\n--wait", "--device not-a-port", 2, "send.conf line 2: option --wait needs a value"},
      {"--log\n--wait 5", "--wait 6 --device not-a-port", 2, "send.conf line 2: option --wait given twice"},
      {"--help", "--device not-a-port", 2, "send.conf: --help is no option to keep in a file"},
      // The command line's own faults are its own.
      {"--log", "--bogus --device not-a-port", 2, "unknown option --bogus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conf);
    WriteFile("send.conf", c.conf);
    const TRun failed = Run(std::string("send --options send.conf ") + c.args);
    EXPECT_EQ(failed.status, c.status);
    EXPECT_TRUE(failed.err.starts_with(std::string("orvessa-cli send: ") + c.err + "\n")) << failed.err;
    EXPECT_FALSE(Exists("ran"));
  }
  // A name that is no file is refused: taking it as no options would send
  // without the rota to zhiban.ini's port.
  std::filesystem::create_directory(dir_ / "conf.d");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  for (const std::string name : {"conf.d", "fifo"}) {
    SCOPED_TRACE(name);
    const TRun refused = Run("send --options " + name + " --device " + device_);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "orvessa-cli send: cannot read " + name + ": " +
                               (name == "fifo" ? "a pipe" : "a directory") + ", not a file\n");
    EXPECT_EQ(Drain(master_, 0).size(), 0u);
  }

  // No file, no options: the scheduled send runs without one.
  std::filesystem::remove(dir_ / "send.conf");
  reader = std::thread([&] { line = Receive(kUploadBytes); });
  const TRun bare = Run("send --options send.conf --device " + device_);
  reader.join();
  EXPECT_EQ(bare.status, 0) << bare.err;
  EXPECT_EQ(line.size(), kUploadBytes);

  // Several panels, a --device line each, get the same week, and the log
  // line names both.
  int master2 = -1, slave2 = -1;
  char name2[64];
  ASSERT_EQ(::openpty(&master2, &slave2, name2, nullptr, nullptr), 0);
  WriteFile("send.conf", "--device " + device_ + "\n--device " + name2 + "\n--log\n");
  std::string second;
  reader = std::thread([&] { line = Receive(kUploadBytes); });
  std::thread reader2([&] { second = Drain(master2, 5000, kUploadBytes); });
  const TRun both = Run("send --options send.conf --quiet");
  reader.join();
  reader2.join();
  ::close(master2);
  ::close(slave2);
  EXPECT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(line.size(), kUploadBytes);
  EXPECT_TRUE(second == line);
  EXPECT_NE(both.out.find(" to " + device_ + ", " + name2 + " in "), std::string::npos) << both.out;
}

// "2027-03-09 l2": a rota line of its own for every date and line.
std::string RotaLine(const std::string& date, int line) {
  std::string text = date;
  text += " l";
  text += std::to_string(line);
  return text;
}

ino_t InodeOf(const std::filesystem::path& path) {
  struct stat s {};
  return ::stat(path.c_str(), &s) == 0 ? s.st_ino : 0;
}

TEST_F(SendScheduleTest, SendOfARotaKeepsTheWeekSentInZhibanIniAndChangesNothingElse) {
  using namespace std::chrono;
  // Rows for Tuesday and Sunday of last week, this week and the next, so the
  // week the send picks has those two from the rota, whenever it runs.
  const sys_days today = floor<days>(system_clock::now());
  const sys_days monday = MondayOf(today);
  std::string rota = "date,line1,line2,line3,line4\r\n";
  for (int week = -1; week <= 1; ++week)
    for (const int day : {2, 7}) {
      const std::string date = IsoDate(monday + days(7 * week + day - 1));
      rota += date;
      for (int line = 1; line <= 4; ++line) {
        rota += ',';
        rota += RotaLine(date, line);
      }
      rota += "\r\n";
    }
  WriteFile("rota.csv", rota);
  std::string ini = "3\r\n1\r\n";
  for (int i = 0; i < 28; ++i) ini += "line " + std::to_string(i) + "\r\n";
  WriteSettings(ini);

  // The week goes into the file under its writers' lock: while another
  // writer holds it, the send waits with zhiban.ini as it was.
  const int lock = ::open((dir_ / "zhiban.ini.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  TChild& send = Start("send --rota rota.csv --log --device " + device_, "send");
  std::string line = Receive(kUploadBytes);
  ASSERT_EQ(line.size(), kUploadBytes);
  // Waiting for the lock: the lock file open, between two tries (or ended,
  // should it not wait).
  EXPECT_TRUE(WaitUntil([&] {
    return (HoldsOpen(send.Pid(), dir_ / "zhiban.ini.lock") &&
            SomeThreadInSystemCall(send.Pid(), SYS_clock_nanosleep)) ||
           send.WaitWithin(std::chrono::milliseconds(0)) != -2;
  }));
  EXPECT_EQ(Slurp("zhiban.ini"), ini);
  ::close(lock);
  ASSERT_EQ(send.Wait(), 0) << Slurp("send.err");
  EXPECT_NE(Slurp("send.out").find(", 2 of 7 days from rota.csv\n"), std::string::npos) << Slurp("send.out");

  // The week of the clock the panel got: its Tuesday and Sunday from the rota.
  WriteFile("upload.bin", line);
  const TRun decoded = Run("decode upload.bin");
  ASSERT_EQ(decoded.status, 0) << decoded.err;
  const std::string at = decoded.out.substr(0, 10) + decoded.out.substr(decoded.out.size() - 10, 9);
  const year_month_day clockDate(year(std::stoi(at.substr(0, 4))), month(std::stoul(at.substr(5, 2))),
                                 day(std::stoul(at.substr(8, 2))));
  const sys_days sentMonday = MondayOf(sys_days(clockDate));
  std::string expected = "3\r\n1\r\n";
  for (int i = 0; i < 28; ++i) {
    const int day = i / 4 + 1;
    expected += day == 2 || day == 7 ? RotaLine(IsoDate(sentMonday + days(day - 1)), i % 4 + 1)
                                     : "line " + std::to_string(i);
    expected += "\r\n";
  }
  EXPECT_EQ(Slurp("zhiban.ini"), expected);
  EXPECT_EQ(Entries(), (std::set<std::string>{"rota.csv", "send.err", "send.out", "upload.bin", "zhiban.ini",
                                              "zhiban.ini.lock", "zhiban.ini.rota-base", "zhiban.ini.sends",
                                              "zhiban.ini.sends.lock"}));
  // What the window's Send would now put on the panel at that moment is what went.
  ASSERT_EQ(Run("stream --at '" + at + "' --out again.bin").status, 0);
  EXPECT_TRUE(Slurp("again.bin") == line);

  // Sent again, the file already holds the week: it is not written.
  const ino_t inode = InodeOf(dir_ / "zhiban.ini");
  std::thread reader([&] { line = Receive(kUploadBytes); });
  ASSERT_EQ(Run("send --rota rota.csv --device " + device_).status, 0);
  reader.join();
  EXPECT_EQ(InodeOf(dir_ / "zhiban.ini"), inode);
  EXPECT_EQ(Slurp("zhiban.ini"), expected);

  // A send that fails keeps zhiban.ini as it was, whatever the rota says now.
  std::string changed = rota;
  for (std::size_t at = 0; (at = changed.find(" l", at)) != std::string::npos;) changed.replace(at, 2, " x");
  WriteFile("rota.csv", changed);
  const TRun failed = Run("send --rota rota.csv --device not-a-port");
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err, "orvessa-cli send: Com error: not-a-port: No such file or directory\n");
  EXPECT_EQ(Slurp("zhiban.ini"), expected);
  EXPECT_EQ(InodeOf(dir_ / "zhiban.ini"), inode);
}

// A rota with a row for Tuesday and Sunday of last week, this week and the
// next, so that the week a send picks has those two days from it whenever it
// runs; and a zhiban.ini whose lines are all other than the rota's.
class RotaSendTest : public SendScheduleTest {
 protected:
  void SetUp() override {
    SendScheduleTest::SetUp();
    using namespace std::chrono;
    const sys_days monday = MondayOf(floor<days>(system_clock::now()));
    std::string rota = "date,line1,line2,line3,line4\r\n";
    for (int week = -1; week <= 1; ++week)
      for (const int day : {2, 7}) {
        const std::string date = IsoDate(monday + days(7 * week + day - 1));
        rota += date;
        for (int line = 1; line <= 4; ++line) {
          rota += ',';
          rota += RotaLine(date, line);
        }
        rota += "\r\n";
      }
    WriteFile("rota.csv", rota);
    for (int i = 0; i < 28; ++i) ini_ += "line " + std::to_string(i) + "\r\n";
    WriteSettings(ini_);
  }

  std::string ini_ = "3\r\n1\r\n";
};

// Whatever way a send of the rota fails, zhiban.ini is as it was: not
// rewritten, not replaced.
TEST_F(RotaSendTest, AFailedSendLeavesZhibanIniAsItWas) {
  TFakeComPortBehaviour hangsUp;
  hangsUp.closeAfterData = 3000;
  TFakeComPortServer server(hangsUp);
  ASSERT_NE(server.Port(), 0);
  TFakeComPortServer alsoHangsUp(hangsUp);
  const ino_t inode = InodeOf(dir_ / "zhiban.ini");
  struct Case {
    const char* name;
    std::string devices;
  };
  const Case cases[] = {
      {"a line that hangs up mid-upload", "--device " + server.Device()},
      {"several devices that all fail", "--device missing --device " + alsoHangsUp.Device()},
  };
  for (const Case& c : cases) {
    const TRun run = Run("send --rota rota.csv --log " + c.devices);
    EXPECT_EQ(run.status, 1) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(Slurp("zhiban.ini"), ini_) << c.name;
    EXPECT_EQ(InodeOf(dir_ / "zhiban.ini"), inode) << c.name;
  }
}

// A set made while the send waits for its port, to a day the rota does not
// list, is still in zhiban.ini after the send has put the rota's days there.
TEST_F(RotaSendTest, ASetMadeWhileTheSendWaitsForItsPortSurvivesTheWriteBack) {
  ASSERT_EQ(::flock(slave_, LOCK_EX), 0);
  TChild& send = Start("send --rota rota.csv --log --device " + device_, "send");
  ASSERT_TRUE(Says("send.err", device_ + ": held by another program; waiting up to 10 s\n"))
      << Slurp("send.err");
  const TRun set = Run("set --day 1 --line 3 'set meanwhile'");
  ASSERT_EQ(set.status, 0) << set.err;
  ASSERT_EQ(::flock(slave_, LOCK_UN), 0);
  ASSERT_EQ(Receive(kUploadBytes).size(), kUploadBytes);
  ASSERT_EQ(send.Wait(), 0) << Slurp("send.err");
  EXPECT_NE(Slurp("send.out").find(", 2 of 7 days from rota.csv\n"), std::string::npos) << Slurp("send.out");

  // Monday's third line is the set's; Tuesday's lines are the rota's.
  const std::string ini = Slurp("zhiban.ini");
  EXPECT_NE(ini.find("line 0\r\nline 1\r\nset meanwhile\r\nline 3\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find(" l1\r\n"), std::string::npos) << ini;
}

// Several devices get one composition from one reading of the clock, even
// when one of them is held until the clock has moved on a second.
TEST_F(SendScheduleTest, SeveralDevicesGetOneClockReadingThoughOneWaitsForItsPort) {
  int master2 = -1, slave2 = -1;
  char name2[64];
  ASSERT_EQ(::openpty(&master2, &slave2, name2, nullptr, nullptr), 0);
  ASSERT_EQ(::flock(slave2, LOCK_EX), 0);
  TChild& send = Start("send --wait 10 --device " + device_ + " --device " + name2, "send");
  const std::string first = Receive(kUploadBytes);
  // The clock was read before this, so it now reads a later second.
  const std::time_t received = std::time(nullptr);
  ASSERT_TRUE(Says("send.err", std::string(name2) + ": held by another program; waiting up to 10 s\n"))
      << Slurp("send.err");
  while (std::time(nullptr) <= received) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(::flock(slave2, LOCK_UN), 0);
  const std::string second = Drain(master2, 5000, kUploadBytes);
  EXPECT_EQ(send.Wait(), 0) << Slurp("send.err");
  ::close(master2);
  ::close(slave2);
  ASSERT_EQ(first.size(), kUploadBytes);
  // The header's clock (bytes 1 to 7) and everything after it.
  EXPECT_EQ(second.substr(0, 8), first.substr(0, 8));
  EXPECT_TRUE(second == first);
}

TEST_F(SendScheduleTest, BadRowMonthsAheadIsToldAndThisWeekIsSentOneInThisWeekSendsNothing) {
  using namespace std::chrono;
  const sys_days monday = MondayOf(floor<days>(system_clock::now()));
  const std::string tuesday = IsoDate(monday + days(1));
  const std::string far = IsoDate(monday + days(70));
  // A day that does not exist and a row short of a cell, weeks ahead.
  std::string rota = "date,line1,line2,line3,line4\n";
  rota += tuesday;
  rota += ",a,b,c,d\n2027-06-31,x,x,x,x\n";
  rota += far;
  rota += ",x,x\n";
  WriteFile("rota.csv", rota);
  TChild& send = Start("send --rota rota.csv --log --device " + device_, "send");
  const std::string line = Receive(kUploadBytes);
  EXPECT_EQ(send.Wait(), 0) << Slurp("send.err");
  EXPECT_EQ(line.size(), kUploadBytes);
  EXPECT_EQ(Slurp("send.err"),
            "orvessa-cli send: rota.csv: row 3, column 1: not a date: give 2027-01-04, 2027/1/4 or "
            "2027年1月4日; the row is skipped\n"
            "orvessa-cli send: rota.csv: row 4, column 4: a row has a date and four lines, this one 3 cells; "
            "the row is skipped\n");
  EXPECT_NE(Slurp("send.out").find(", 1 of 7 days from rota.csv\n"), std::string::npos) << Slurp("send.out");

  // The same short row in this week: nothing reaches the line, zhiban.ini stays.
  const std::string ini = Slurp("zhiban.ini");
  rota = "date,line1,line2,line3,line4\n";
  rota += tuesday;
  rota += ",x,x\n";
  WriteFile("rota.csv", rota);
  const TRun refused = Run("send --rota rota.csv --device " + device_);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(
      refused.err,
      "orvessa-cli send: rota.csv: row 2, column 4: a row has a date and four lines, this one 3 cells\n");
  EXPECT_EQ(Drain(master_, 0).size(), 0u);
  EXPECT_EQ(Slurp("zhiban.ini"), ini);
}

}  // namespace
