// orvessa-cli --version, help and help VERB; the limits help shows are those the tool holds to.
#include <map>
#include <regex>
#include <set>
#include <vector>

#include "cli_fixture.h"

namespace {

using UsageTest = CliTest;

std::set<std::string> OptionsIn(const std::string& text) {
  std::set<std::string> names;
  const std::regex option("--[a-z]+");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
    names.insert(it->str());
  return names;
}

TEST_F(UsageTest, VersionComesFromTheProject) {
  const TRun run = Run("--version");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "orvessa-cli " ORVESSA_VERSION "\n");
}

TEST_F(UsageTest, HelpOfEachVerbExplainsEveryOptionItsUsageNames) {
  const TRun all = Run("help");
  ASSERT_EQ(all.status, 0);
  const std::regex usageLine("\n  orvessa-cli ([a-z]+) ([^\n]*)");
  int verbs = 0;
  for (auto it = std::sregex_iterator(all.out.begin(), all.out.end(), usageLine);
       it != std::sregex_iterator(); ++it) {
    const std::string verb = (*it)[1], usage = (*it)[2];
    if (verb == "help") continue;
    SCOPED_TRACE(verb);
    ++verbs;
    const TRun help = Run("help " + verb);
    EXPECT_EQ(help.status, 0);
    const std::string first = "usage: orvessa-cli " + verb + " " + usage + "\n";
    ASSERT_TRUE(help.out.starts_with(first)) << help.out;
    // Each option of the usage line has a line of its own below it.
    std::set<std::string> explained;
    const std::regex optionLine("\n  (--[a-z]+)");
    const std::string body = help.out.substr(first.size() - 1);
    for (auto o = std::sregex_iterator(body.begin(), body.end(), optionLine); o != std::sregex_iterator();
         ++o)
      explained.insert((*o)[1]);
    for (const std::string& option : OptionsIn(usage)) EXPECT_TRUE(explained.count(option)) << option;
    const TRun asked = Run(verb + " --help");
    EXPECT_EQ(asked.status, 0);
    EXPECT_EQ(asked.out, help.out);
  }
  EXPECT_GE(verbs, 10);
  const TRun unknown = Run("help nosuch");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_TRUE(unknown.err.starts_with("orvessa-cli help: no verb 'nosuch'\nusage:\n")) << unknown.err;
}

TEST_F(UsageTest, HelpFormsPrintTheUsageOrTheVerbsHelpAndExitZero) {
  const std::string usage = Run("help").out;
  const std::string renderHelp = Run("help render").out;
  ASSERT_TRUE(usage.starts_with("usage:\n  orvessa-cli render [")) << usage;
  ASSERT_TRUE(renderHelp.starts_with("usage: orvessa-cli render [")) << renderHelp;
  struct Case {
    const char* args;
    const std::string& out;
  };
  const Case cases[] = {
      {"-h", usage},
      {"--help", usage},
      {"help help", usage},
      {"help --help", usage},
      {"help -h", usage},
      {"render --help", renderHelp},
      {"--help render", renderHelp},
      {"-h render", renderHelp},
      // --help in an option's place ends the reading: nothing after it is looked at.
      {"render --day 9 --help --nosuch", renderHelp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const TRun run = Run(c.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
  // As an option's value it is a value: a file of that name.
  const TRun value = Run("render --at '2026-12-22 09:05:07' --out --help");
  EXPECT_EQ(value.status, 0) << value.err;
  EXPECT_EQ(value.out, "");
  EXPECT_TRUE(Exists("--help"));
}

// The option lines of `help VERB`: "--scale" -> "each panel pixel ... (1 to 9; ...)".
std::map<std::string, std::string> OptionLines(const std::string& help) {
  std::map<std::string, std::string> lines;
  const std::regex line("\n  (--[a-z-]+) [^ \n]* +([^\n]*)");
  for (auto it = std::sregex_iterator(help.begin(), help.end(), line); it != std::sregex_iterator(); ++it)
    lines[(*it)[1]] = (*it)[2];
  return lines;
}

// Every range and list of choices a verb's help names, anywhere in an
// option's line, is what the tool holds to: each end of a range is taken
// and one past it refused (with the option a conditional range names, at
// its own lowest), each choice is taken and another word refused. The
// refusal states the range the parser applied.
TEST_F(UsageTest, LimitsTheHelpShowsAreTheOnesTheToolHoldsTo) {
  const std::regex usageLine("\n  orvessa-cli ([a-z]+) ");
  const std::regex range("(-?[0-9]+) to ([0-9]+)( with (--[a-z-]+))?|([0-9]+) or more");
  const std::regex choices("\\(([^()]*; )?([a-z0-9-]+(, [a-z0-9-]+)* or [a-z0-9-]+)(;[^()]*)?\\)$");
  const std::regex choiceWord("[a-z0-9-]+");
  const std::string all = Run("help").out;
  std::set<std::string> probed;
  for (auto v = std::sregex_iterator(all.begin(), all.end(), usageLine); v != std::sregex_iterator(); ++v) {
    const std::string verb = (*v)[1];
    if (verb == "help") continue;
    const std::map<std::string, std::string> lines = OptionLines(Run("help " + verb).out);
    // The lowest value of each option that has a range, for the conditional ones.
    std::map<std::string, std::string> lowest;
    for (const auto& [option, text] : lines) {
      std::smatch m;
      if (std::regex_search(text, m, range) && m[1].matched && !m[3].matched) lowest[option] = m[1];
    }
    for (const auto& [option, text] : lines) {
      // `refusal` empty: the value is taken, so the verb runs on (panel
      // waits for uploads until the time-out); whatever fails then, it is
      // not this option.
      // A send that takes its value goes on to open a port: one that is no
      // terminal, never a port of the machine.
      const std::string fence = verb == "send" ? " --device not-a-port" : "";
      auto probe = [&](const std::string& before, const std::string& value, const std::string& refusal) {
        const std::string args = verb + " " + before + option + " " + value + fence;
        SCOPED_TRACE(args);
        const TRun run = RunIn("timeout 2", args);
        if (refusal.empty()) {
          EXPECT_EQ(run.err.find(option + " must"), std::string::npos) << run.err;
        } else {
          EXPECT_EQ(run.status, 2);
          EXPECT_TRUE(run.err.starts_with("orvessa-cli " + verb + ": " + option + " must be " + refusal +
                                          ", not '" + value + "'"))
              << run.err;
        }
        probed.insert(verb + " " + option);
      };
      for (auto r = std::sregex_iterator(text.begin(), text.end(), range); r != std::sregex_iterator(); ++r) {
        const std::smatch& m = *r;
        if (m[5].matched) {
          probe("", m[5], "");
          probe("", std::to_string(std::stoi(m[5]) - 1), "a number of " + m.str());
          continue;
        }
        std::string before;
        if (m[3].matched) {
          ASSERT_TRUE(lowest.count(m[4])) << option << " depends on " << m[4] << ", which has no range";
          before = m.str(4) + " " + lowest[m[4]] + " ";
        }
        const std::string refusal = "a number from " + m.str(1) + " to " + m.str(2);
        probe(before, m[1], "");
        probe(before, m[2], "");
        probe(before, std::to_string(std::stoi(m[1]) - 1), refusal);
        probe(before, std::to_string(std::stoi(m[2]) + 1), refusal);
      }
      std::smatch c;
      if (!std::regex_search(text, c, choices) || c.str(2).ends_with(" or more")) continue;
      const std::string listed = c[2];
      for (auto w = std::sregex_iterator(listed.begin(), listed.end(), choiceWord);
           w != std::sregex_iterator(); ++w)
        if (w->str() != "or") probe("", w->str(), "");
      probe("", "nosuch", listed);
    }
  }
  // The kinds of limit the tool has, each seen: a plain range, one that
  // depends on another option, one without an end, a list of choices.
  for (const char* seen :
       {"render --day", "render --scale", "panel --count", "set --speed", "export --encoding", "send --wait"})
    EXPECT_TRUE(probed.count(seen)) << seen;
}

}  // namespace
