// The bash completion the build makes from the verbs' declaration, run in
// bash as the shell runs it when Tab is pressed.
#include <cstdlib>

#include "cli_fixture.h"

namespace {

class CompletionTest : public CliTest {
 protected:
  // What the completion offers for `words`, the last being the one typed so
  // far, in the order offered, one a line.
  std::string Complete(const std::vector<std::string>& words) const {
    std::string array;
    for (const std::string& w : words) array += " '" + w + "'";
    WriteFile("complete.sh", "source '" ORVESSA_COMPLETION "'\nCOMP_WORDS=(" + array +
                                 ")\nCOMP_CWORD=" + std::to_string(words.size() - 1) +
                                 "\n_orvessa_cli\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n");
    const std::string command = "cd '" + dir_.string() + "' && bash complete.sh >reply.txt 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return Slurp("reply.txt");
  }
};

TEST_F(CompletionTest, OffersVerbsOptionsAndEachValueAsDeclared) {
  WriteFile("week.png", "");
  const std::string verbs =
      "render\nframes\nstream\nsend\nstatus\nshow\nset\nexport\nimport\nrota\ndecode\npanel\nserve\nhelp\n";
  struct Case {
    std::vector<std::string> words;
    std::string reply;
  };
  const Case cases[] = {
      {{"orvessa-cli", ""}, verbs + "--version\n--help\n"},
      {{"orvessa-cli", "s"}, "stream\nsend\nstatus\nshow\nset\nserve\n"},
      {{"orvessa-cli", "help", ""}, verbs},
      {{"orvessa-cli", "--help", "ex"}, "export\n"},
      {{"orvessa-cli", "render", "--"}, "--ini\n--rota\n--at\n--day\n--scale\n--out\n"},
      {{"orvessa-cli", "render", "--day", "1", "--s"}, "--scale\n"},
      // Numbers and times: nothing to offer, not even files.
      {{"orvessa-cli", "render", "--scale", ""}, "\n"},
      {{"orvessa-cli", "stream", "--at", ""}, "\n"},
      {{"orvessa-cli", "render", "--out", "we"}, "week.png\n"},
      {{"orvessa-cli", "decode", "we"}, "week.png\n"},
      {{"orvessa-cli", "set", "--speed", ""}, "57600\n115200\n"},
      {{"orvessa-cli", "export", "--encoding", "g"}, "gbk\n"},
      {{"orvessa-cli", "send", "--device", "/dev/nul"}, "/dev/null\n"},
      {{"orvessa-cli", "nosuch", "--"}, "\n"},
  };
  for (const Case& c : cases) {
    std::string typed;
    for (const std::string& w : c.words) typed += w + " ";
    SCOPED_TRACE(typed);
    EXPECT_EQ(Complete(c.words), c.reply);
  }
}

}  // namespace
