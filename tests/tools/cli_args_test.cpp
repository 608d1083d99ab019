// A verb's arguments read against its declaration, and what help and the
// manual page make of that declaration.
#include "tools/orvessa-cli/cli_args.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tools/orvessa-cli/cli_help.h"
#include "tools/orvessa-cli/cli_reference.h"

namespace {

// The table below is constexpr while these strings are not, so it can only refer to this array,
// which needs static storage for that. Their order shows in refusals and usage.
const std::string kModes[] = {"fast", "slow", "off"};

// One entry of each kind the tool declares.
constexpr TOption kOptions[] = {
    {.name = "size",
     .argument = "N",
     .help = "how large",
     .byDefault = "1",
     .range = TRange{1, 9},
     .with = "single",
     .rangeWith = {1, 56}},
    {.name = "single", .argument = "N", .help = "only one", .joinsNext = true, .range = TRange{1, 7}},
    {.argument = "TEXT", .help = "what it says"},
    {.name = "mode", .argument = "NAME", .help = "how", .choices = kModes, .whyChoices = "no other is known"},
    {.name = "at", .argument = "TIME", .help = "when", .shape = "\"HH:MM\""},
    {.name = "count", .argument = "N", .help = "how many", .range = TRange{1, TRange::kNoLimit}},
    {.name = "quiet", .help = "no noise"},
    {.name = "out", .argument = "FILE", .help = "where to", .required = true},
};

// The second line of the help text starts with a dot and holds a dash: plain help has to print it
// unchanged, the manual page has to escape both.
const TVerb kVerb = {"draw", nullptr, "Draws it.\n.dots and -dashes stay text.", kOptions};

// Splits at white space and knows no quoting, so a test argument can be neither empty nor hold a
// space: "--out x" gives two words, and "" gives none.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST(CliArgs, ReadsWhatTheDeclarationAllowsAndRefusesTheRestNamingIt) {
  struct Case {
    std::string args;
    std::string error;  // empty: read without one
    bool help;
    std::optional<int> size;
    std::string out;
  };
  // With --single present --size may go up to 56, so 56 is read and 57 refused; without it the end
  // is 9, so 10 is refused. --count declares no upper limit, yet 99999999999, too large for a
  // 32-bit int, is refused in the same words as 0.
  const Case cases[] = {
      {"--out x", "", false, 1, "x"},
      {"--out x --size 9 --quiet", "", false, 9, "x"},
      // The range that holds with --single, whichever comes first.
      {"--size 56 --single 2 --out x text", "", false, 56, "x"},
      {"--out x --single 2 --size 57 text", "--size must be a number from 1 to 56, not '57'", false, {}, ""},
      {"--out x --size 10", "--size must be a number from 1 to 9, not '10'", false, {}, ""},
      {"--out x --size 0", "--size must be a number from 1 to 9, not '0'", false, {}, ""},
      {"--out x --size 2x", "--size must be a number from 1 to 9, not '2x'", false, {}, ""},
      {"--out x --count 0", "--count must be a number of 1 or more, not '0'", false, {}, ""},
      {"--out x --count 99999999999",
       "--count must be a number of 1 or more, not '99999999999'",
       false,
       {},
       ""},
      {"--out x --mode quick",
       "--mode must be fast, slow or off, not 'quick': no other is known",
       false,
       {},
       ""},
      // Values are checked before what is missing.
      {"--size 10", "--size must be a number from 1 to 9, not '10'", false, {}, ""},
      {"--size 2", "option --out is required", false, {}, ""},
      // A switch twice is the switch; a value twice is a question.
      {"--quiet --out x --quiet", "", false, 1, "x"},
      {"--out x --out y", "option --out given twice", false, {}, ""},
      {"--out x --nosuch", "unknown option --nosuch", false, {}, ""},
      {"--out", "option --out needs a value", false, {}, ""},
      {"--out x one two", "unexpected argument 'two'", false, {}, ""},
      // --help as a value is a value; in an option's place it ends the reading.
      {"--out --help", "", false, 1, "--help"},
      {"--size 99 --help --nosuch", "", true, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    try {
      const TCliArgs args(Words(c.args), kOptions);
      // Reached when the arguments were read without a throw, so a row that expects a refusal
      // fails here instead of passing in silence.
      EXPECT_EQ(c.error, "");
      EXPECT_EQ(args.HelpAsked(), c.help);
      // Reading stops at --help, so "--size 99 --help --nosuch" raises nothing about 99, --nosuch
      // or the missing --out, and there are no values to compare.
      if (c.help) continue;
      EXPECT_EQ(args.Int("size"), c.size);
      EXPECT_EQ(args.Value("out"), c.out);
      // A default is no option given.
      EXPECT_EQ(args.Has("size"), c.args.find("--size") != std::string::npos);
    } catch (const EUsageError& e) {
      EXPECT_EQ(e.what(), c.error);
    }
  }
}

TEST(CliArgs, RefusalsNameWhereTheArgumentCameFrom) {
  // The first five from a file, the rest from the command line.
  const std::vector<std::string> where = {"f line 1", "f line 1", "f line 2", "f line 2", "f line 3"};
  struct Case {
    std::string args;
    std::string error;
  };
  const Case cases[] = {
      {"--out x --size 10 --mode fast", "f line 2: --size must be a number from 1 to 9, not '10'"},
      // A value on a line of its own is placed there.
      {"--out x --quiet --mode quick",
       "f line 3: --mode must be fast, slow or off, not 'quick': no other is known"},
      {"--out x --size 2 --nosuch", "f line 3: unknown option --nosuch"},
      {"--out x one two three", "f line 2: unexpected argument 'two'"},
      {"--out x one --size", "f line 2: option --size needs a value"},
      // Given twice, in the file and on the command line: the file's place.
      {"--quiet --out x --size 2 --out y", "f line 1: option --out given twice"},
      {"--out x --quiet --size 2 --size 3", "f line 2: option --size given twice"},
      // What the command line brings about is placed nowhere.
      {"--out x --size 2 --quiet --count 0", "--count must be a number of 1 or more, not '0'"},
      {"--out x --size 2 --quiet --bogus", "unknown option --bogus"},
      {"--size 2 --quiet --single 3", "option --out is required"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    try {
      const TCliArgs args(Words(c.args), kOptions, where);
      ADD_FAILURE() << "no error";
    } catch (const EUsageError& e) {
      EXPECT_EQ(e.what(), c.error);
    }
  }
  // The same words read well from anywhere.
  EXPECT_EQ(TCliArgs(Words("--quiet --out x --size 2 --quiet"), kOptions, where).Value("out"), "x");
}

TEST(CliArgs, OperandsKeepTheirPlaceAmongTheArguments) {
  const TCliArgs args(Words("--out x --single 3 hello"), kOptions);
  ASSERT_EQ(args.Positional(), std::vector<std::string>{"hello"});
  // hello is argument 4, after --out, x, --single and 3: the index counts options and their values
  // too, not operands alone.
  EXPECT_EQ(args.Args().at(args.PositionalIndex(0)), "hello");
  EXPECT_EQ(args.Int("single"), 3);
  // Neither --count nor --mode was given and neither has a default: Int answers that with nullopt,
  // Value throws.
  EXPECT_EQ(args.Int("count"), std::nullopt);
  EXPECT_THROW(args.Value("mode"), std::out_of_range);
}

// An option that may be given more than once, each value checked.
constexpr TOption kRepeating[] = {
    {.name = "tag", .argument = "NAME", .help = "a tag", .repeats = true},
    {.name = "n",
     .argument = "N",
     .help = "a number",
     .byDefault = "2",
     .repeats = true,
     .range = TRange{1, 3}},
    {.name = "quiet", .help = "no noise"},
};

TEST(CliArgs, AnOptionThatRepeatsKeepsEveryValueInOrder) {
  const TCliArgs args(Words("--tag b --quiet --tag a --n 3 --tag b"), kRepeating);
  EXPECT_EQ(args.Values("tag"), (std::vector<std::string>{"b", "a", "b"}));
  EXPECT_EQ(args.Value("tag"), "b");
  // A given value takes the place of the default 2 instead of joining it; the default comes back,
  // as a list of one, when --n is left out.
  EXPECT_EQ(args.Values("n"), std::vector<std::string>{"3"});
  EXPECT_EQ(args.Values("quiet"), std::vector<std::string>{});
  EXPECT_EQ(TCliArgs(Words("--quiet"), kRepeating).Values("n"), std::vector<std::string>{"2"});
  EXPECT_TRUE(TCliArgs(Words("--quiet"), kRepeating).Values("tag").empty());
  struct Case {
    const char* args;
    const char* error;
  };
  for (const Case c : {Case{"--n 1 --n 4", "--n must be a number from 1 to 3, not '4'"},
                       Case{"--tag a --tag", "option --tag needs a value"},
                       Case{"--n 1 --quiet --n", "option --n needs a value"}}) {
    try {
      TCliArgs(Words(c.args), kRepeating);
      ADD_FAILURE() << c.args << ": no error";
    } catch (const EUsageError& e) {
      EXPECT_EQ(std::string(e.what()), c.error) << c.args;
    }
  }
  const TVerb verb = {"tag", nullptr, "Tags.", kRepeating};
  // Three dots after the bracket mark an option that repeats. Usage puts the limits 1..3 where the
  // help line below keeps the name N and has them in words.
  EXPECT_EQ(UsageLine(verb), "tag [--tag NAME]... [--n 1..3]... [--quiet]");
  EXPECT_EQ(VerbHelp(verb), "usage: orvessa-cli " + UsageLine(verb) +
                                "\nTags.\n"
                                "  --tag NAME  a tag (repeatable)\n"
                                "  --n N       a number (1 to 3; default 2; repeatable)\n"
                                "  --quiet     no noise\n");
}

// In usage a fixed range with both ends replaces the argument's name, as 1..7 does for --single.
// --size, whose range depends on --single, and --count, which has no upper limit, keep N. TEXT
// sits inside the brackets of --single, which joins the next entry; --out has none because it is
// required.
TEST(CliHelp, UsageAndHelpLinesShowTheDeclaredLimits) {
  EXPECT_EQ(
      UsageLine(kVerb),
      "draw [--size N] [--single 1..7 TEXT] [--mode fast|slow|off] [--at \"HH:MM\"] [--count N] [--quiet] "
      "--out FILE");
  // Descriptions line up two spaces after the longest label: --mode NAME has 11 characters, so
  // --size N with 8 is followed by five spaces.
  EXPECT_EQ(VerbHelp(kVerb), "usage: orvessa-cli " + UsageLine(kVerb) +
                                 "\n"
                                 "Draws it.\n"
                                 ".dots and -dashes stay text.\n"
                                 "  --size N     how large (1 to 9; 1 to 56 with --single; default 1)\n"
                                 "  --single N   only one (1 to 7)\n"
                                 "  TEXT         what it says\n"
                                 "  --mode NAME  how (fast, slow or off)\n"
                                 "  --at TIME    when\n"
                                 "  --count N    how many (1 or more)\n"
                                 "  --quiet      no noise\n"
                                 "  --out FILE   where to\n");
}

TEST(CliReference, ManualEntryIsRoffWithTheSameLinesAndHyphensAsTyped) {
  const TVerb* const verbs[] = {&kVerb};
  const std::string page = ManualVerbs(verbs);
  // Roff may set a bare dash as a typographic hyphen, so dashes are written \- to come out as
  // typed, and the quotes around HH:MM as \(dq. The comparison stops after --at.
  EXPECT_TRUE(page.starts_with(
      ".TP\n.B draw \\fR[\\fB\\-\\-size\\fR \\fIN\\fR] [\\fB\\-\\-single\\fR "
      "\\fI1..7\\fR \\fITEXT\\fR] [\\fB\\-\\-mode\\fR \\fIfast\\fR|\\fIslow\\fR|\\fIoff\\fR] "
      "[\\fB\\-\\-at\\fR \\fI\\(dqHH:MM\\(dq\\fR]"))
      << page;
  // A text line that starts with a dot would be taken for a request.
  EXPECT_NE(page.find("\nDraws it.\n\\&.dots and \\-dashes stay text.\n"), std::string::npos) << page;
  // The limits read as in VerbHelp, but this text is escaped as well, so the --single inside the
  // parentheses gets its dashes written as \- too.
  EXPECT_NE(
      page.find(
          "\n.TP\n\\fB\\-\\-size\\fR \\fIN\\fR\nhow large (1 to 9; 1 to 56 with \\-\\-single; default 1)\n"),
      std::string::npos)
      << page;
}

}  // namespace
