// orvessa-cli: the panel's pages, frames and uploads without the window.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "tools/orvessa-cli/cli.h"
#include "tools/orvessa-cli/verbs.h"

namespace {

struct TVerb {
  std::string_view name;
  int (*run)(const std::vector<std::string>&);
  std::string_view usage;
};

constexpr TVerb kVerbs[] = {
    {"render", RunRender, "render [--at \"YYYY-MM-DD HH:MM:SS\"] [--day 1..7] [--scale N] --out FILE.png"},
    {"frames", RunFrames, "frames [--at \"YYYY-MM-DD HH:MM:SS\"] --out FILE"},
    {"stream", RunStream, "stream [--at \"YYYY-MM-DD HH:MM:SS\"] --out FILE"},
    {"send", RunSend, "send [--device PATH]"},
    {"show", RunShow, "show [--json]"},
    {"decode", RunDecode, "decode FILE [--out DIR]"},
    {"panel", RunPanel, "panel [--link PATH] [--out DIR] [--count N]"},
};

void PrintUsage(std::FILE* to) {
  std::fputs("usage:\n", to);
  for (const TVerb& v : kVerbs) std::fprintf(to, "  orvessa-cli %.*s\n", int(v.usage.size()), v.usage.data());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return 2;
  }
  const std::string_view verb = argv[1];
  if (verb == "--help" || verb == "help") {
    PrintUsage(stdout);
    return 0;
  }
  for (const TVerb& v : kVerbs) {
    if (v.name != verb) continue;
    try {
      return v.run(std::vector<std::string>(argv + 2, argv + argc));
    } catch (const EUsageError& e) {
      std::fprintf(stderr, "orvessa-cli %s: %s\nusage: orvessa-cli %.*s\n", argv[1], e.what(),
                   int(v.usage.size()), v.usage.data());
      return 2;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "orvessa-cli %s: %s\n", argv[1], e.what());
      return 1;
    }
  }
  std::fprintf(stderr, "orvessa-cli: unknown verb '%s'\n", argv[1]);
  PrintUsage(stderr);
  return 2;
}
