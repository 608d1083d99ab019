// orvessa-cli: the panel's pages, frames and uploads without the window.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "orvessa_version.h"
#include "os/stop_signals.h"
#include "os/user_language.h"
#include "text/message_text.h"
#include "tools/orvessa-cli/argument_text.h"
#include "tools/orvessa-cli/cli.h"
#include "tools/orvessa-cli/cli_help.h"
#include "tools/orvessa-cli/console_text.h"
#include "tools/orvessa-cli/exit_status.h"
#include "tools/orvessa-cli/verb_inputs.h"
#include "tools/orvessa-cli/verbs.h"

namespace {

const TVerb* FindVerb(std::string_view name) {
  for (const TVerb* v : Verbs())
    if (v->name == name) return v;
  return nullptr;
}

// What asks for the usage, as a verb or as help's argument.
bool IsHelp(std::string_view word) { return word == "help" || word == "--help" || word == "-h"; }

// help, help help: the usage; help VERB: what the verb does and its options.
int Help(const std::vector<std::string>& args) {
  if (args.empty() || (args.size() == 1 && IsHelp(args[0]))) {
    WriteText(stdout, UsageText(Verbs()));
    return 0;
  }
  const TVerb* v = args.size() == 1 ? FindVerb(args[0]) : nullptr;
  if (!v) {
    WriteText(stderr, Tr("orvessa-cli help: no verb '%s'", {args[0]}) + "\n");
    WriteText(stderr, UsageText(Verbs()));
    return kExitUsage;
  }
  WriteText(stdout, VerbHelp(*v));
  return 0;
}

// What was printed counts only once it is out: a full disk or a closed
// pipe behind standard output makes a run that printed fail with status 1.
int Flushed(const std::string& verb, int status) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  WriteText(stderr,
            Tr("orvessa-cli %s: cannot write to standard output: %s", {verb, std::strerror(errno)}) + "\n");
  return kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
  UseUserLanguage();
  // A closed pipe behind standard output is a failed write (Flushed), not a silent death.
  IgnoreBrokenPipes();
  // UTF-8, as every text in here: on Windows from the wide command line.
  const std::vector<std::string> arguments = ProgramArguments(argc, argv);
  if (arguments.size() < 2) {
    WriteText(stderr, UsageText(Verbs()));
    return kExitUsage;
  }
  const std::string& verb = arguments[1];
  const std::vector<std::string> verbArgs(arguments.begin() + 2, arguments.end());
  if (IsHelp(verb)) return Flushed(verb, Help(verbArgs));
  if (verb == "--version") {
    WriteText(stdout, "orvessa-cli " + std::string(kOrvessaVersion) + "\n");
    return Flushed(verb, 0);
  }
  const TVerb* v = FindVerb(verb);
  if (!v) {
    WriteText(stderr, Tr("orvessa-cli: unknown verb '%s'", {verb}) + "\n");
    WriteText(stderr, UsageText(Verbs()));
    return kExitUsage;
  }
  const std::string said = "orvessa-cli " + verb + ": ";
  try {
    const TCliArgs args(verbArgs, v->options);
    if (args.HelpAsked()) {
      WriteText(stdout, VerbHelp(*v));
      return Flushed(verb, 0);
    }
    TVerbInputs inputs = VerbInputs(args, v->name, v->needs);
    return Flushed(verb, v->run(args, inputs));
  } catch (const std::exception& e) {
    const int status = ExitStatusOf(e);
    WriteText(stderr,
              said + e.what() + "\n" +
                  (status == kExitUsage ? Tr("usage: %s", {"orvessa-cli " + UsageLine(*v)}) + "\n" : ""));
    return status;
  }
}
