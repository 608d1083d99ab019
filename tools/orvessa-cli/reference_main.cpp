// cli_reference: what the build makes for the package from the verbs' declaration.
//   cli_reference bash-completion OUT
//   cli_reference manual TEMPLATE OUT   the template with its marker line
//                                       replaced by the verbs' entries
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "tools/orvessa-cli/cli.h"
#include "tools/orvessa-cli/cli_reference.h"
#include "tools/orvessa-cli/verbs.h"

namespace {

constexpr std::string_view kMarker = ".\\\" The verbs and their options, filled in by the build.\n";

void Write(const std::string& path, const std::string& text) {
  WriteOutputFile(path, text.data(), text.size());
}

std::string Manual(const std::string& templatePath) {
  std::string page = ReadFileAtMost(templatePath, 1 << 20);
  const std::size_t at = page.find(kMarker);
  if (at == std::string::npos) throw ERunError(templatePath + ": no line " + std::string(kMarker));
  return page.replace(at, kMarker.size(), ManualVerbs(Verbs()));
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string_view what = argc > 1 ? argv[1] : "";
    if (what == "bash-completion" && argc == 3) {
      Write(argv[2], BashCompletion(Verbs()));
    } else if (what == "manual" && argc == 4) {
      Write(argv[3], Manual(argv[2]));
    } else {
      std::fputs("usage: cli_reference bash-completion OUT | manual TEMPLATE OUT\n", stderr);
      return 2;
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cli_reference: %s\n", e.what());
    return 1;
  }
}
