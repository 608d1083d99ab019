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
#include "tools/orvessa-cli/cli.h"
#include "tools/orvessa-cli/cli_help.h"
#include "tools/orvessa-cli/verbs.h"

namespace {

void Print(std::FILE* to, const std::string& text) { std::fwrite(text.data(), 1, text.size(), to); }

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
    Print(stdout, UsageText(Verbs()));
    return 0;
  }
  const TVerb* v = args.size() == 1 ? FindVerb(args[0]) : nullptr;
  if (!v) {
    std::fprintf(stderr, "orvessa-cli help: no verb '%s'\n", args[0].c_str());
    Print(stderr, UsageText(Verbs()));
    return 2;
  }
  Print(stdout, VerbHelp(*v));
  return 0;
}

// What was printed counts only once it is out: a full disk or a closed
// pipe behind standard output makes a run that printed fail with status 1.
int Flushed(const char* verb, int status) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  std::fprintf(stderr, "orvessa-cli %s: cannot write to standard output: %s\n", verb, std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    Print(stderr, UsageText(Verbs()));
    return 2;
  }
  const std::string_view verb = argv[1];
  if (IsHelp(verb)) return Flushed(argv[1], Help(std::vector<std::string>(argv + 2, argv + argc)));
  if (verb == "--version") {
    std::printf("orvessa-cli %.*s\n", int(kOrvessaVersion.size()), kOrvessaVersion.data());
    return Flushed(argv[1], 0);
  }
  const TVerb* v = FindVerb(verb);
  if (!v) {
    std::fprintf(stderr, "orvessa-cli: unknown verb '%s'\n", argv[1]);
    Print(stderr, UsageText(Verbs()));
    return 2;
  }
  try {
    const TCliArgs args(std::vector<std::string>(argv + 2, argv + argc), v->options);
    if (args.HelpAsked()) {
      Print(stdout, VerbHelp(*v));
      return Flushed(argv[1], 0);
    }
    return Flushed(argv[1], v->run(args));
  } catch (const EUsageError& e) {
    std::fprintf(stderr, "orvessa-cli %s: %s\nusage: orvessa-cli %s\n", argv[1], e.what(),
                 UsageLine(*v).c_str());
    return 2;
  } catch (const EStopped& e) {
    std::fprintf(stderr, "orvessa-cli %s: %s\n", argv[1], e.what());
    return e.ExitStatus();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvessa-cli %s: %s\n", argv[1], e.what());
    return 1;
  }
}
