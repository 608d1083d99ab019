// orvessa-cli export / import: the roster to and from a spreadsheet file.
#include <optional>

#include "os/io_error.h"
#include "os/settings_store.h"
#include "tools/orvessa-cli/cli.h"
#include "tools/orvessa-cli/csv_table.h"
#include "tools/orvessa-cli/roster_csv.h"
#include "tools/orvessa-cli/verbs.h"

namespace {

const std::string kEncodings[] = {"utf-8", "gbk"};

TCsvEncoding EncodingFromArgs(const TCliArgs& args) {
  return args.Value("encoding") == "gbk" ? TCsvEncoding::Gbk : TCsvEncoding::Utf8;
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

int RunExport(const TCliArgs& args) {
  const std::string& path = args.Value("csv");
  const TCsvEncoding encoding = EncodingFromArgs(args);
  TDutyRoster roster;
  TLinkSettings link;
  LoadCliSettings(args, roster, link);
  const std::string bytes = RosterToCsv(roster, encoding);
  WriteFileAtomically(path, bytes.data(), bytes.size());
  return 0;
}

int RunImport(const TCliArgs& args) {
  const std::string& path = args.Value("csv");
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

constexpr TOption kExportOptions[] = {
    kIniOption,
    FileOption("csv", "FILE", "the CSV file to write"),
    {.name = "encoding",
     .argument = "NAME",
     .help = "the file's encoding; UTF-8 comes with a byte-order mark",
     .byDefault = "utf-8",
     .choices = kEncodings},
};

constexpr TOption kImportOptions[] = {
    kIniOption,
    FileOption("csv", "FILE", "the CSV file to read"),
};

}  // namespace

const TVerb kExportVerb = {"export", RunExport,
                           "Writes the roster as a spreadsheet file: a header, then a row per day.",
                           kExportOptions};
const TVerb kImportVerb = {"import", RunImport,
                           "Reads the roster from a spreadsheet file (UTF-8 or GBK) into the settings file.",
                           kImportOptions};
