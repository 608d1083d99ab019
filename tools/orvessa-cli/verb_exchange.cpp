// orvessa-cli export / import: the roster to and from a spreadsheet file.
#include <optional>

#include "os/io_error.h"
#include "os/settings_store.h"
#include "tools/orvessa-cli/cli.h"
#include "tools/orvessa-cli/csv_table.h"
#include "tools/orvessa-cli/roster_csv.h"
#include "tools/orvessa-cli/verbs.h"

namespace {

TCsvEncoding EncodingFromArgs(const TCliArgs& args) {
  if (!args.Has("encoding") || args.Value("encoding") == "utf-8") return TCsvEncoding::Utf8;
  if (args.Value("encoding") == "gbk") return TCsvEncoding::Gbk;
  throw EUsageError("--encoding must be utf-8 or gbk, not '" + args.Value("encoding") + "'");
}

std::string ReadCsvFile(const std::string& path) {
  std::optional<std::string> bytes;
  try {
    bytes = SystemSettingsStore().ReadFile(path);
  } catch (const EInOutError& e) {
    throw ERunError("cannot read " + path + ": " + e.what());
  }
  if (!bytes) throw ERunError("cannot read " + path + ": no such file");
  return *bytes;
}

}  // namespace

int RunExport(const std::vector<std::string>& argv) {
  const TCliArgs args(argv, {"ini", "csv", "encoding"});
  const std::string& path = args.Required("csv");
  const TCsvEncoding encoding = EncodingFromArgs(args);
  TDutyRoster roster;
  TLinkSettings link;
  LoadCliSettings(args, roster, link);
  const std::string bytes = RosterToCsv(roster, encoding);
  WriteFileAtomically(path, bytes.data(), bytes.size());
  return 0;
}

int RunImport(const std::vector<std::string>& argv) {
  const TCliArgs args(argv, {"ini", "csv"});
  const std::string& path = args.Required("csv");
  // Nothing is written unless the settings file loaded whole and the
  // spreadsheet read without a fault.
  TDutyRoster roster;
  TLinkSettings link;
  LoadCliSettings(args, roster, link);
  try {
    RosterFromCsv(ReadCsvFile(path), roster);
  } catch (const ECsvError& e) {
    throw ERunError(path + ": " + e.what());
  }
  SaveCliSettings(args, roster, link);
  return 0;
}
