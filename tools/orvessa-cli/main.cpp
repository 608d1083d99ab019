// orvessa-cli: the panel's pages, frames and uploads without the window.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "orvessa_version.h"
#include "tools/orvessa-cli/cli.h"
#include "tools/orvessa-cli/verbs.h"

namespace {

struct TVerb {
  std::string_view name;
  int (*run)(const std::vector<std::string>&);
  std::string_view usage;
  std::string_view help;  // what it does, then one line per option
};

constexpr TVerb kVerbs[] = {
    {"render", RunRender,
     "render [--ini PATH] [--at \"YYYY-MM-DD HH:MM:SS\"] [--day 1..7] [--scale N] --out FILE.png",
     "Draws the page of one day, or the seven side by side, as the panel shows them.\n"
     "  --ini PATH   the settings file (default ./zhiban.ini)\n"
     "  --at TIME    the clock the pages carry, local time (default now)\n"
     "  --day N      only that day's page, Monday = 1\n"
     "  --scale N    each panel pixel N x N, 1 to 64 (default 1)\n"
     "  --out FILE   the PNG file to write\n"},
    {"frames", RunFrames, "frames [--ini PATH] [--at \"YYYY-MM-DD HH:MM:SS\"] --out FILE",
     "Writes the seven panel frames, Monday first: 16,128 bytes.\n"
     "  --ini PATH   the settings file (default ./zhiban.ini)\n"
     "  --at TIME    the clock the pages carry, local time (default now)\n"
     "  --out FILE   the file to write\n"},
    {"stream", RunStream, "stream [--ini PATH] [--at \"YYYY-MM-DD HH:MM:SS\"] --out FILE",
     "Writes the bytes of one upload, without its pauses: 16,136 bytes.\n"
     "  --ini PATH   the settings file (default ./zhiban.ini)\n"
     "  --at TIME    the clock the upload sets, local time (default now)\n"
     "  --out FILE   the file to write\n"},
    {"send", RunSend, "send [--ini PATH] [--device PATH] [--quiet]",
     "Loads the week into the panel as the Send button does; on a terminal a\n"
     "progress bar on stderr.\n"
     "  --ini PATH     the settings file (default ./zhiban.ini)\n"
     "  --device PATH  this terminal device instead of the settings' port\n"
     "  --quiet        no progress bar and no closing line\n"},
    {"show", RunShow, "show [--ini PATH] [--json]",
     "Prints the settings file's values: the port, the speed, each day's lines.\n"
     "  --ini PATH   the settings file (default ./zhiban.ini)\n"
     "  --json       as one JSON object, the lines also as hexadecimal bytes\n"},
    {"set", RunSet, "set [--ini PATH] [--day 1..7 --line 1..4 TEXT] [--port 1..9] [--speed 57600|115200]",
     "Changes the settings file as the window would and saves it as the window does.\n"
     "  --ini PATH    the settings file (default ./zhiban.ini)\n"
     "  --day N       the day whose line TEXT becomes, Monday = 1\n"
     "  --line N      which of its lines, 1 to 4; TEXT as typed, kept as GBK\n"
     "  --port N      the serial port, 1 to 9\n"
     "  --speed TEXT  an entry of the speed list: 57600 or 115200\n"},
    {"export", RunExport, "export [--ini PATH] --csv FILE [--encoding utf-8|gbk]",
     "Writes the roster as a spreadsheet file: a header, then a row per day.\n"
     "  --ini PATH       the settings file (default ./zhiban.ini)\n"
     "  --csv FILE       the CSV file to write\n"
     "  --encoding NAME  utf-8 with a byte-order mark (default) or gbk\n"},
    {"import", RunImport, "import [--ini PATH] --csv FILE",
     "Reads the roster from a spreadsheet file (UTF-8 or GBK) into the settings file.\n"
     "  --ini PATH   the settings file (default ./zhiban.ini)\n"
     "  --csv FILE   the CSV file to read\n"},
    {"decode", RunDecode, "decode FILE [--out DIR]",
     "Turns a captured upload back into its clock and seven pages.\n"
     "  --out DIR    write the pages there as PNG files\n"},
    {"panel", RunPanel, "panel [--link PATH] [--out DIR] [--count N]",
     "Plays the panel on a pseudo-terminal and decodes every upload it receives.\n"
     "  --link PATH  a link to the terminal's device, for the sender to open\n"
     "  --out DIR    write each upload's pages there as PNG files\n"
     "  --count N    end after N uploads\n"},
};

void PrintUsage(std::FILE* to) {
  std::fputs("usage:\n", to);
  for (const TVerb& v : kVerbs) std::fprintf(to, "  orvessa-cli %.*s\n", int(v.usage.size()), v.usage.data());
  std::fputs("  orvessa-cli help VERB\n  orvessa-cli --version\n", to);
}

const TVerb* FindVerb(std::string_view name) {
  for (const TVerb& v : kVerbs)
    if (v.name == name) return &v;
  return nullptr;
}

int Help(int argc, char** argv) {
  if (argc < 3) {
    PrintUsage(stdout);
    return 0;
  }
  const TVerb* v = argc == 3 ? FindVerb(argv[2]) : nullptr;
  if (!v) {
    std::fprintf(stderr, "orvessa-cli help: no verb '%s'\n", argv[2]);
    PrintUsage(stderr);
    return 2;
  }
  std::printf("usage: orvessa-cli %.*s\n%.*s", int(v->usage.size()), v->usage.data(), int(v->help.size()),
              v->help.data());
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
    PrintUsage(stderr);
    return 2;
  }
  const std::string_view verb = argv[1];
  if (verb == "--help" || verb == "help") return Flushed(argv[1], Help(argc, argv));
  if (verb == "--version") {
    std::printf("orvessa-cli %.*s\n", int(kOrvessaVersion.size()), kOrvessaVersion.data());
    return Flushed(argv[1], 0);
  }
  const TVerb* v = FindVerb(verb);
  if (!v) {
    std::fprintf(stderr, "orvessa-cli: unknown verb '%s'\n", argv[1]);
    PrintUsage(stderr);
    return 2;
  }
  try {
    return Flushed(argv[1], v->run(std::vector<std::string>(argv + 2, argv + argc)));
  } catch (const EUsageError& e) {
    std::fprintf(stderr, "orvessa-cli %s: %s\nusage: orvessa-cli %.*s\n", argv[1], e.what(),
                 int(v->usage.size()), v->usage.data());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvessa-cli %s: %s\n", argv[1], e.what());
    return 1;
  }
}
