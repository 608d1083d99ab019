// orvessa-cli export / import: the roster to and from a spreadsheet file.
#include <optional>

#include "tools/orvessa-cli/cli.h"
#include "text/message_text.h"
#include "tools/orvessa-cli/csv_args.h"
#include "roster/exchange/csv_table.h"
#include "roster/exchange/roster_csv.h"
#include "roster/line_cap.h"
#include "tools/orvessa-cli/verb_inputs.h"
#include "tools/orvessa-cli/verbs.h"

namespace {

int RunExport(const TCliArgs& args, TVerbInputs& in) {
  const std::string& path = args.Value("csv");
  const TCsvEncoding encoding = EncodingNamed(args.Value("encoding"));
  std::vector<TCsvLoss> losses;
  // The losses are gathered while the bytes are made but told only after the write, so a write
  // that throws is reported without them. A lossy export still returns 0.
  const std::string bytes = RosterToCsv(in.panel.roster, encoding, &losses);
  WriteOutputFile(path, bytes.data(), bytes.size());
  NameLosses("export", losses);
  return 0;
}

// The spreadsheet is read inside the callback, into the roster of the settings that
// UpdateCliSettings hands over; the callback leaves the other fields as it got them.
int RunImport(const TCliArgs& args, TVerbInputs&) {
  const std::string& path = args.Value("csv");
  // Not given, it is found from the file.
  const std::optional<TCsvEncoding> encoding =
      args.Has("encoding") ? std::optional(EncodingNamed(args.Value("encoding"))) : std::nullopt;
  // Nothing is written unless the settings file loaded whole and the
  // spreadsheet read without a fault.
  UpdateCliSettings(args, [&](TSettingsFields& fields) {
    // The reader's message does not get the file's name until here, where InputName puts it in
    // front.
    try {
      RosterFromCsv(ReadInputFile(path), fields.roster, encoding);
    } catch (const ECsvError& e) {
      throw ERunError(Tr("%s: %s", {InputName(path), e.what()}));
    }
    // A table can read without a fault and still hold a line too long for the roster, so the lines
    // are checked separately, once all are in.
    try {
      CheckRosterLines(fields.roster);
    } catch (const ERosterLineTooLong& e) {
      throw ERunError(Tr("%s: %s", {InputName(path), e.what()}));
    }
    // Reached only when both steps above passed; a fault in either leaves the callback by a throw
    // instead.
    return true;
  });
  return 0;
}

constexpr TOption kExportOptions[] = {
    kIniInputOption,
    FileOption("csv", "FILE", TrLater("the CSV file to write; - for standard output")),
    kWriteEncodingOption,
};

// The encoding has no default here, since RunImport takes its absence as the request to find it
// from the file.
constexpr TOption kImportOptions[] = {
    kIniOption,
    FileOption("csv", "FILE", TrLater("the CSV file to read; - for standard input")),
    {.name = "encoding",
     .argument = "NAME",
     .help = TrLater("the file's encoding, rather than found from the file"),
     .choices = kCsvEncodings},
};

}  // namespace

// kNeedsSettings has the roster loaded before RunExport starts; no font or canvas is built for it.
const TVerb kExportVerb = {"export", RunExport,
                           TrLater("Writes the roster as a spreadsheet file: a header, then a row per day;\n"
                                   "a line a spreadsheet would run as a formula behind an apostrophe.\n"
                                   "Names on stderr each line the file cannot give back as it is."),
                           kExportOptions, kNeedsSettings};
const TVerb kImportVerb = {
    "import", RunImport,
    TrLater("Reads the roster from a spreadsheet file (UTF-8 or GBK) into the settings file.\n"
            "One apostrophe before a line is dropped, a line break in a cell is a space;\n"
            "a file that is mostly UTF-8 but not quite is refused at its first bad byte."),
    kImportOptions};
