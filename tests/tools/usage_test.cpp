// orvessa-cli --version, help and help VERB.
#include <regex>
#include <set>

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
  }
  EXPECT_GE(verbs, 10);
  const TRun unknown = Run("help nosuch");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_TRUE(unknown.err.starts_with("orvessa-cli help: no verb 'nosuch'\nusage:\n")) << unknown.err;
}

}  // namespace
