// The Debian package's files, programs run from its unpacked root.
#include <cctype>
#include <cstdlib>
#include <set>
#include <sstream>
#include <vector>

#include "deb_package_fixture.h"
#include "test_locales.h"

namespace {

using namespace deb_test;

TEST_F(DebPackageTest, ControlCarriesTheVersionAndComputedDependencies) {
  EXPECT_EQ(Field("Package"), "orvessa");
  EXPECT_EQ(Field("Version"), kOrvessaVersion);
  // Only the start of each entry is looked for, since the version after the sign depends on the
  // system that built the package.
  const std::string depends = Field("Depends");
  // dpkg-shlibdeps found the libraries both programs link, with versions.
  for (const char* library :
       {"libqt6widgets6 (>=", "libicu", "libpng16-16 (>=", "libfreetype6 (>=", "libc6 (>="})
    EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
  // No program links a font, so dpkg-shlibdeps cannot find this dependency: it has to be declared
  // by hand.
  EXPECT_NE(depends.find("fonts-unifont"), std::string::npos) << depends;
}

// The description names the way the package runs the daily send, and no
// other: each way, what the package would ship for it.
TEST_F(DebPackageTest, DescriptionNamesWhatRunsTheDailySend) {
  const std::string description = RunMerged("dpkg-deb -f " + Quoted(*deb_) + " Description").out;
  const TShellRun timers = RunMerged("ls " + Quoted(Root() / "usr/lib/systemd/user") + "/*.timer");
  const TShellRun cron = RunMerged("ls -d " + Quoted(Root() / "etc") + "/cron*");
  struct Way {
    const char* words;
    bool shipped;
  };
  for (const Way way : {Way{"systemd user timer", timers.status == 0}, Way{"cron", cron.status == 0}})
    EXPECT_EQ(description.find(way.words) != std::string::npos, way.shipped)
        << way.words << " in " << description;
}

// make deb ends with README's command, run in the folder holding the
// package: the file by its own name, not by a path of the build.
TEST_F(DebPackageTest, MakeDebEndsWithTheInstallCommandReadmeGives) {
  const std::string readme = Slurp(fs::path(ORVESSA_SOURCE_DIR) / "README.md");
  const std::string marker = "apt install ./" + deb_->filename().string();
  const std::size_t at = readme.find(marker);
  ASSERT_NE(at, std::string::npos) << "README does not install " << deb_->filename();
  const std::size_t start = readme.rfind('\n', at) + 1;
  std::string command = readme.substr(start, readme.find('\n', at) - start);
  // Root needs no sudo, and make deb then gives none.
  if (::geteuid() == 0)
    for (std::size_t s; (s = command.find("sudo ")) != std::string::npos;) command.erase(s, 5);
  EXPECT_EQ(Slurp(deb_->parent_path() / "install-command"), command + "\n");
}

// The installed tool finds its catalogue under /usr/share/locale, as it lies
// beside usr/bin here.
TEST_F(DebPackageTest, TheToolSpeaksChineseFromTheInstalledCatalogue) {
  ASSERT_TRUE(MakeTestLocales(*dir_ / "locales"));
  const TShellRun run =
      RunMerged("cd " + Quoted(*dir_ / "work") + " && " + InLocale(*dir_ / "locales", "LANG=zh_CN.UTF-8") +
                " " + Quoted(Root() / "usr/bin/orvessa-cli") + " frob");
  EXPECT_NE(run.out.find("orvessa-cli：未知子命令“frob”\n"), std::string::npos) << run.out;
}

TEST_F(DebPackageTest, HoldsWhatADesktopAndAShellExpect) {
  for (const char* path :
       {"usr/bin/orvessa", "usr/bin/orvessa-cli", "usr/share/applications/orvessa.desktop",
        "usr/share/icons/hicolor/32x32/apps/orvessa.png", "usr/share/icons/hicolor/48x48/apps/orvessa.png",
        "usr/share/man/man1/orvessa.1.gz", "usr/share/man/man1/orvessa-cli.1.gz",
        "usr/share/doc/orvessa/copyright", "usr/share/doc/orvessa/changelog.gz",
        "usr/share/doc/orvessa/README.md", "usr/share/doc/orvessa/docs/formats.md",
        "usr/share/doc/orvessa/docs/zh/使用说明.md", "usr/share/doc/orvessa/examples/99-duty-panel.rules",
        "usr/share/bash-completion/completions/orvessa-cli", "usr/share/locale/zh_CN/LC_MESSAGES/orvessa.mo"})
    EXPECT_TRUE(fs::is_regular_file(Root() / path)) << path;
  EXPECT_EQ(RunMerged("zcat " + Quoted(Root() / "usr/share/man/man1/orvessa-cli.1.gz") +
                      " | grep -c '^.TH ORVESSA-CLI 1 .*" + std::string(kOrvessaVersion) + "'")
                .out,
            "1\n");
}

TEST_F(DebPackageTest, UnpackedCliRendersAsTheBuiltOne) {
  // The fixed clock makes the two runs comparable: without it each would draw the moment it was
  // started.
  const TShellRun render = Cli("render --at '2026-03-02 08:15:00' --day 1 --out monday.png");
  ASSERT_EQ(render.status, 0) << render.out;
  const TShellRun built =
      RunMerged("cd " + Quoted(*dir_ / "work") +
                " && '" ORVESSA_CLI "' render --at '2026-03-02 08:15:00' --day 1 --out built.png");
  ASSERT_EQ(built.status, 0) << built.out;
  const std::string png = Slurp(*dir_ / "work/monday.png");
  // Slurp gives an empty string for a file it cannot open, so the PNG signature is checked first:
  // two missing or empty files would otherwise compare equal.
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png, Slurp(*dir_ / "work/built.png"));
}

// Every hardening feature this system's dpkg-buildflags gives, in both
// programs (Debian 12's has no branch protection, which hardening-check
// would otherwise require).
TEST_F(DebPackageTest, BothProgramsCarryDebiansHardening) {
  const std::string flags =
      RunMerged("DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS").out;
  // The trailing blank separates the option from the path joined on after it.
  const std::string skip = flags.find("-fcf-protection") == std::string::npos ? "--nocfprotection " : "";
  const TShellRun check = RunMerged("hardening-check " + skip + Quoted(Root() / "usr/bin/orvessa") + " " +
                                    Quoted(Root() / "usr/bin/orvessa-cli"));
  EXPECT_EQ(check.status, 0) << check.out;
}

TEST_F(DebPackageTest, UnpackedCliSaysTheVersion) {
  const TShellRun run = Cli("--version");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "orvessa-cli " + std::string(kOrvessaVersion) + "\n");
}

// The usage lines the tool prints, "render [--ini PATH] ..." without the
// prefix, one per verb.
std::vector<std::string> VerbUsages(const std::string& help) {
  std::vector<std::string> usages;
  std::istringstream in(help);
  for (std::string line; std::getline(in, line);) {
    const std::string prefix = "  orvessa-cli ";
    // rfind from position 0 can match only at the start, so this is a starts-with test.
    if (line.rfind(prefix, 0) != 0) continue;
    line.erase(0, prefix.size());
    // The verb now leads the line, which lets the help entry and bare options such as --version be
    // dropped.
    if (line.rfind("help", 0) != 0 && line.rfind("--", 0) != 0) usages.push_back(line);
  }
  return usages;
}

// Reduces a text to its options, sorted and without duplicates, so that sources listing them in
// different orders compare equal. For example "render [--out FILE] [--ini PATH]" gives "--ini
// --out ".
std::string SortedOptions(const std::string& text) {
  std::set<std::string> options;
  for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
    std::size_t end = at + 2;
    // The name ends at the first character that is neither a lower-case letter nor a hyphen, such
    // as a bracket, blank or equals sign. The cast is needed because islower is undefined for
    // negative char values, which UTF-8 bytes can be.
    while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) || text[end] == '-'))
      ++end;
    options.insert(text.substr(at, end - at));
  }
  std::string joined;
  for (const std::string& o : options) joined += o + " ";
  return joined;
}

TEST_F(DebPackageTest, CompletionAndManualPageKnowEveryVerbAndOption) {
  const std::vector<std::string> usages = VerbUsages(Cli("--help").out);
  // Without a minimum, help output that yielded no verbs would skip the loop and pass.
  ASSERT_GE(usages.size(), 7u);
  // The page's roff source, its escaped hyphens (\-) plain.
  const std::string manual =
      RunMerged("zcat " + Quoted(Root() / "usr/share/man/man1/orvessa-cli.1.gz") + " | sed 's/\\\\-/-/g'")
          .out;
  for (const std::string& usage : usages) {
    const std::string verb = usage.substr(0, usage.find(' '));
    // The stream is a temporary, closed at the end of this statement, so the script is complete on
    // disk before bash reads it. Each verb overwrites the last one's script. COMP_CWORD=2 puts the
    // cursor on the lone hyphen after the verb, as if the user had asked for its options there.
    std::ofstream(*dir_ / "complete.sh")
        << "source '" << (Root() / "usr/share/bash-completion/completions/orvessa-cli").string() << "'\n"
        << "COMP_WORDS=(orvessa-cli " << verb
        << " -); COMP_CWORD=2; _orvessa_cli; echo \"${COMPREPLY[*]}\"\n";
    EXPECT_EQ(SortedOptions(RunMerged("bash " + Quoted(*dir_ / "complete.sh")).out), SortedOptions(usage))
        << verb;
    // The blank after the verb keeps it from matching a longer verb that begins the same way.
    const std::size_t entry = manual.find("\n.B " + verb + " ");
    if (entry == std::string::npos) {
      ADD_FAILURE() << verb << " missing from orvessa-cli(1)";
      // Going on would pass npos to substr, which throws and would leave the remaining verbs
      // unchecked.
      continue;
    }
    // entry points at the line break before the verb's line, so the search for the end starts one
    // character later; from entry itself it would find the same break and yield an empty text.
    // Only options on that one line count.
    EXPECT_EQ(SortedOptions(manual.substr(entry, manual.find('\n', entry + 1) - entry)), SortedOptions(usage))
        << verb << " in orvessa-cli(1)";
  }
}

}  // namespace
