// The Chinese guide for the duty office, docs/zh/使用说明.md, against the
// programs. Every text it quotes in 「」 is one they show: what they printed
// here in the situations the guide explains (the tool run as a user runs it,
// in the Chinese locale the guide is written for; the window's presenter over
// a recording view and the real file store), or else a string literal of
// their sources, a translation of po/zh_CN.po or a string of the installer's
// script, for what this machine cannot bring about (a permission only root
// could lack, a Windows installer's page). Every orvessa-cli command in it is one the tool
// takes, and the file names it gives carry the version.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/presenter/form1_presenter.h"
#include "link/upload.h"
#include "orvessa_version.h"
#include "os/file_store.h"
#include "panel/glyph_source.h"
#include "roster/settings_format.h"
#include "text/gbk_text.h"
#include "text/utf8_text.h"
#include "fake_view.h"
#include "test_locales.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Guide() { return Slurp(fs::path(ORVESSA_SOURCE_DIR) / "docs/zh/使用说明.md"); }

// The texts between 「 and 」, each within one line.
std::vector<std::string> QuotedTexts(const std::string& text) {
  std::vector<std::string> quoted;
  const std::string open = "「", close = "」";
  for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
    const std::size_t end = text.find(close, at);
    const std::size_t lineEnd = text.find('\n', at);
    if (end == std::string::npos || end > lineEnd) {
      ADD_FAILURE() << "a 「 not closed on its line: " << text.substr(at, lineEnd - at);
      continue;
    }
    if (end == at + open.size()) ADD_FAILURE() << "an empty 「」 on: " << text.substr(at, lineEnd - at);
    quoted.push_back(text.substr(at + open.size(), end - at - open.size()));
  }
  return quoted;
}

// The string literals of a C++ source, adjacent ones joined, escapes
// resolved as far as a message's text needs; comments and character
// literals skipped, raw strings taken as they stand.
std::vector<std::string> CppLiterals(const std::string& src) {
  std::vector<std::string> literals;
  bool joinNext = false;
  std::size_t i = 0;
  while (i < src.size()) {
    const char c = src[i];
    if (src.compare(i, 2, "//") == 0) {
      i = src.find('\n', i);
    } else if (src.compare(i, 2, "/*") == 0) {
      i = src.find("*/", i + 2);
      if (i != std::string::npos) i += 2;
    } else if (c == '\'') {
      for (++i; i < src.size() && src[i] != '\''; ++i)
        if (src[i] == '\\') ++i;
      ++i;
    } else if (c == 'R' && i + 1 < src.size() && src[i + 1] == '"') {
      const std::size_t paren = src.find('(', i);
      const std::string closing = ")" + src.substr(i + 2, paren - i - 2) + "\"";
      const std::size_t end = src.find(closing, paren);
      literals.push_back(src.substr(paren + 1, end - paren - 1));
      i = end + closing.size();
      joinNext = false;
      continue;
    } else if (c == '"') {
      std::string text;
      for (++i; i < src.size() && src[i] != '"'; ++i) {
        if (src[i] != '\\') {
          text += src[i];
          continue;
        }
        const char e = src[++i];
        text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
      }
      ++i;
      if (joinNext)
        literals.back() += text;
      else
        literals.push_back(text);
      joinNext = true;
      continue;
    } else if (std::isspace(static_cast<unsigned char>(c)) == 0) {
      joinNext = false;
      ++i;
    } else {
      ++i;
    }
    if (i == std::string::npos) break;
  }
  return literals;
}

// The msgstr texts of a catalogue, each joined from its lines.
std::vector<std::string> Translations(const std::string& po) {
  std::vector<std::string> texts;
  bool inMsgstr = false;
  std::istringstream lines(po);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("msgstr ")) {
      texts.emplace_back();
      inMsgstr = true;
    } else if (!line.starts_with("\"")) {
      inMsgstr = false;
    }
    const std::size_t open = line.find('"'), close = line.rfind('"');
    if (inMsgstr && open != close) texts.back() += CppLiterals(line.substr(open, close - open + 1)).at(0);
  }
  return texts;
}

// The programs' sources, the Chinese catalogue and the installer's script
// (its strings within one line each, ";" comments skipped).
std::vector<std::string> SourceLiterals() {
  std::vector<std::string> literals;
  const fs::path root(ORVESSA_SOURCE_DIR);
  for (const char* folder : {"text", "os", "roster", "panel", "link", "sim", "web", "app", "tools"})
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      for (std::string& literal : CppLiterals(Slurp(entry.path()))) literals.push_back(std::move(literal));
    }
  for (std::string& text : Translations(Slurp(root / "po/zh_CN.po"))) literals.push_back(std::move(text));
  std::ifstream nsi(root / "packaging/windows/orvessa.nsi.in");
  const std::regex quoted(R"re("([^"]*)")re");
  for (std::string line; std::getline(nsi, line);) {
    if (line.starts_with(";")) continue;
    for (std::sregex_iterator m(line.begin(), line.end(), quoted), end; m != end; ++m)
      literals.push_back((*m)[1]);
  }
  return literals;
}

// What a program showed in one situation the guide explains.
struct TSituation {
  std::string program;  // "the tool", "the window"
  std::string what;
  std::string shown;
};

class GuideTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "guide-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = new fs::path(pattern);
    ASSERT_TRUE(MakeTestLocales(*dir_ / "locales")) << "localedef failed";
    situations_ = new std::vector<TSituation>;
    usual_ = new std::map<std::string, std::string>;
    RunTheTool();
    OpenTheWindow();
  }
  static void TearDownTestSuite() {
    if (dir_) fs::remove_all(*dir_);
    delete dir_;
    delete situations_;
    delete usual_;
    dir_ = nullptr;
    situations_ = nullptr;
    usual_ = nullptr;
  }

  static void WriteFile(const std::string& name, const std::string& bytes) {
    fs::remove(*dir_ / name);
    std::ofstream(*dir_ / name, std::ios::binary) << bytes;
  }
  // orvessa-cli in the folder under zh_CN, its standard output and error together.
  static std::string Cli(const std::string& args) {
    const std::string command = "cd '" + dir_->string() + "' && " +
                                InLocale(*dir_ / "locales", "LANG=zh_CN.UTF-8") + " '" ORVESSA_CLI "' " +
                                args + " >out.txt 2>&1";
    std::system(command.c_str());
    return Slurp(*dir_ / "out.txt");
  }
  static void Saw(const std::string& program, const std::string& what, const std::string& shown) {
    situations_->push_back({program, what, shown});
  }

  static void RunTheTool() {
    (*usual_)["the tool"] = Cli("show");
    WriteFile("zhiban.ini", kDamaged);
    Saw("the tool", "a damaged zhiban.ini", Cli("show"));
    fs::remove(*dir_ / "zhiban.ini");
    Saw("the tool", "a device that is not there", Cli("send --device '" + (*dir_ / "com2").string() + "'"));
    int master = -1, slave = -1;
    char name[64];
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    ASSERT_EQ(::flock(slave, LOCK_EX | LOCK_NB), 0);
    Saw("the tool", "a port another program holds", Cli(std::string("send --wait 1 --device ") + name));
    ::close(slave);
    ::close(master);
    WriteFile("zhiban.ini", LongLineFile());
    Saw("the tool", "a line longer than the panel", Cli("show"));
    ::chmod((*dir_ / "zhiban.ini").c_str(), 0444);
    Saw("the tool", "a read-only zhiban.ini", Cli("set --port 3"));
    fs::remove(*dir_ / "zhiban.ini");
    const char* header = "date,line1,line2,line3,line4\r\n";
    WriteFile("twice.csv", header + std::string("2027-01-04,a,b,c,d\r\n2027/1/4,a,b,c,d\r\n"));
    Saw("the tool", "a rota with a date twice", Cli("show --rota twice.csv"));
    WriteFile("nodate.csv", header + std::string("2027-02-30,a,b,c,d\r\n"));
    Saw("the tool", "a rota with a day the calendar lacks", Cli("show --rota nodate.csv"));
    WriteFile("short.csv", header + std::string("2027-01-04,a,b,c\r\n"));
    Saw("the tool", "a rota with a short row", Cli("show --rota short.csv"));
  }

  // The window's presenter with the real file store on the zhiban.ini of
  // the working directory, as the window has them.
  struct TWindow {
    explicit TWindow(TUploadServices services = SystemUploadServices())
        : presenter(view, std::move(services), OpenUnifontGlyphSource(), SystemFileStore()) {
      presenter.FormCreate();
    }
    // The error and notice boxes' texts and the caption.
    std::string Shown() const {
      std::string text;
      for (const auto& box : view.boxes) text += Utf16ToUtf8(box.second) + "\n";
      for (const auto& box : view.notices) text += Utf16ToUtf8(box.second) + "\n";
      return text + Utf16ToUtf8(view.caption);
    }
    TCallLog log;
    TFakeView view{log};
    TForm1Presenter presenter;
  };

  static void OpenTheWindow() {
    const fs::path before = fs::current_path();
    fs::current_path(*dir_);
    OpenTheWindowHere();
    fs::current_path(before);
  }
  static void OpenTheWindowHere() {
    (*usual_)["the window"] = TWindow().Shown();
    WriteFile("zhiban.ini", kDamaged);
    Saw("the window", "a damaged zhiban.ini", TWindow().Shown());
    {
      WriteFile("zhiban.ini", LongLineFile());
      TWindow window;
      const int cells = window.presenter.LineFit(0).cells;
      Saw("the window", "a line longer than the panel", Utf16ToUtf8(TForm1Presenter::LineCutNote(cells)));
      ::chmod((*dir_ / "zhiban.ini").c_str(), 0444);
      EXPECT_FALSE(window.presenter.FormClose());
      Saw("the window", "a read-only zhiban.ini", window.Shown());
    }
    fs::remove(*dir_ / "zhiban.ini");
    {
      TWindow window;
      window.view.lines[2] = u"指 挥 室  张某某";
      Cli("set --day 1 --line 3 '指 挥 室  李某某'");
      EXPECT_TRUE(window.presenter.FormClose());
      Saw("the window", "a line changed here and by another program", window.Shown());
    }
    fs::remove(*dir_ / "zhiban.ini");
    TUploadServices noPort = SystemUploadServices();
    noPort.openPort = [](int) { return TPortFailure{TPortFault::NotFound, "com2", ENOENT, "not there"}; };
    TWindow window(noPort);
    window.presenter.Button1Click();
    Saw("the window", "a port that does not open", window.Shown());
  }

  // Line 2, the speed's index, is no number.
  static constexpr char kDamaged[] = "1\r\nfast\r\n";
  // Monday's first line 20 cells wide, the guide's example.
  static std::string LongLineFile() {
    TDutyRoster roster;
    roster.SetLine(1, 1, Utf16ToGbk(u"值班领导  周某甲乙丙"));
    return FormatSettings(roster, TLinkSettings());
  }

  static fs::path* dir_;
  static std::vector<TSituation>* situations_;
  static std::map<std::string, std::string>* usual_;  // what each program shows when all is well
};

fs::path* GuideTest::dir_ = nullptr;
std::vector<TSituation>* GuideTest::situations_ = nullptr;
std::map<std::string, std::string>* GuideTest::usual_ = nullptr;

TEST_F(GuideTest, EachQuotedTextIsOneTheProgramsShow) {
  const std::vector<std::string> quoted = QuotedTexts(Guide());
  ASSERT_FALSE(quoted.empty()) << "nothing quoted in 「」";
  const std::vector<std::string> literals = SourceLiterals();
  for (const std::string& text : quoted) {
    bool shown = false;
    for (const TSituation& s : *situations_) shown = shown || s.shown.find(text) != std::string::npos;
    for (const std::string& literal : literals) shown = shown || literal.find(text) != std::string::npos;
    EXPECT_TRUE(shown) << "「" << text << "」 is shown by no program";
  }
}

// Each situation the guide explains, it explains with what the program
// said there: a text the program shows in that situation alone, not when
// all is well nor in another of its situations.
TEST_F(GuideTest, QuotesWhatTheProgramsShowedInEachSituation) {
  const std::vector<std::string> quoted = QuotedTexts(Guide());
  auto shows = [](const std::string& shown, const std::string& text) {
    return shown.find(text) != std::string::npos;
  };
  for (const TSituation& s : *situations_) {
    bool quotes = false;
    for (const std::string& text : quoted) {
      bool alone = shows(s.shown, text) && !shows(usual_->at(s.program), text);
      for (const TSituation& other : *situations_)
        if (&other != &s && other.program == s.program) alone = alone && !shows(other.shown, text);
      quotes = quotes || alone;
    }
    EXPECT_TRUE(quotes) << s.program << ", " << s.what << ": the guide quotes nothing of\n" << s.shown;
  }
}

// The commands in code: "orvessa-cli VERB --OPTION ...", also as
// orvessa-cli.exe and under a folder.
TEST_F(GuideTest, EachCommandIsOneTheToolTakes) {
  std::map<std::string, std::string> usage;  // verb -> its usage line
  const std::string help = Cli("--help");
  const std::regex usageLine(R"re(\n  orvessa-cli ([a-z]+)([^\n]*))re");
  for (std::sregex_iterator m(help.begin(), help.end(), usageLine), end; m != end; ++m)
    usage[(*m)[1]] = (*m)[2];
  ASSERT_TRUE(usage.count("send")) << help;

  // Code spans and the lines of code blocks.
  const std::string guide = Guide();
  std::vector<std::string> code;
  bool inBlock = false;
  std::istringstream lines(guide);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("```")) {
      inBlock = !inBlock;
    } else if (inBlock) {
      code.push_back(line);
    } else {
      const std::regex span("`([^`]+)`");
      for (std::sregex_iterator m(line.begin(), line.end(), span), end; m != end; ++m)
        code.push_back((*m)[1]);
    }
  }
  const std::regex command(R"re(orvessa-cli(?:\.exe)?"? +([a-z]+)((?: +[^ ]+)*))re");
  const std::regex option(R"re(--[a-z-]+)re");
  int commands = 0;
  for (const std::string& piece : code) {
    std::smatch m;
    if (!std::regex_search(piece, m, command)) continue;
    ++commands;
    const std::string verb = m[1], rest = m[2];
    if (!usage.count(verb)) {
      ADD_FAILURE() << "no verb " << verb << ": " << piece;
      continue;
    }
    for (std::sregex_iterator o(rest.begin(), rest.end(), option), end; o != end; ++o)
      EXPECT_TRUE(std::regex_search(usage[verb], std::regex(o->str() + "(?![a-z-])")))
          << verb << " takes no " << o->str() << ": " << piece;
  }
  EXPECT_GT(commands, 0) << "no orvessa-cli command in the guide";
}

// The units of the daily send and its options file, as the package has them.
TEST_F(GuideTest, DailySendIsThePackagedOne) {
  const std::string guide = Guide();
  const fs::path units = fs::path(ORVESSA_SOURCE_DIR) / "packaging/systemd";
  // An instance of a template, orvessa-send@hall.timer, is the template's.
  const std::regex unit(R"re((orvessa[a-z-]*)(@[a-z]+)?(\.(?:timer|service)))re");
  for (std::sregex_iterator m(guide.begin(), guide.end(), unit), end; m != end; ++m) {
    const std::string file = (*m)[1].str() + ((*m)[2].matched ? "@" : "") + (*m)[3].str();
    EXPECT_TRUE(fs::exists(units / file) || fs::exists(units / (file + ".in"))) << m->str();
  }
  if (guide.find("~/.config/orvessa/send.conf") != std::string::npos) {
    EXPECT_NE(Slurp(units / "orvessa-send.service.in").find("%h/.config/orvessa/send.conf"),
              std::string::npos);
  }
}

// The package is installed as README installs it: a fresh system has no
// package lists, and apt would find no page font to depend on.
TEST_F(GuideTest, InstallsThePackageAsTheReadmeDoes) {
  const std::string readme = Slurp(fs::path(ORVESSA_SOURCE_DIR) / "README.md");
  const std::regex install(R"re((?:^|\n)([^\n`]*apt install \./orvessa_[^\n`]*))re");
  std::smatch theirs;
  ASSERT_TRUE(std::regex_search(readme, theirs, install)) << "README installs no package";
  const std::string guide = Guide();
  int commands = 0;
  for (std::sregex_iterator m(guide.begin(), guide.end(), install), end; m != end; ++m, ++commands)
    EXPECT_EQ((*m)[1].str(), theirs[1].str());
  EXPECT_GT(commands, 0) << "the guide installs no package";
}

// The installer, the zip and the package, each by the name the build gives it.
TEST_F(GuideTest, FileNamesCarryTheVersion) {
  const std::string guide = Guide();
  const std::string version(kOrvessaVersion);
  const std::regex named(R"re(orvessa[-_.a-z0-9]*[-_](setup\.exe|windows\.zip|amd64\.deb))re");
  const std::map<std::string, std::string> built = {{"setup.exe", "orvessa-" + version + "-setup.exe"},
                                                    {"windows.zip", "orvessa-" + version + "-windows.zip"},
                                                    {"amd64.deb", "orvessa_" + version + "_amd64.deb"}};
  for (std::sregex_iterator m(guide.begin(), guide.end(), named), end; m != end; ++m)
    EXPECT_EQ(m->str(), built.at((*m)[1].str()));
}

}  // namespace
