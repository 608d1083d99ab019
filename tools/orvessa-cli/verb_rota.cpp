// orvessa-cli rota --template: a dated rota to fill in, from the settings' week.
#include "tools/orvessa-cli/cli.h"
#include "text/message_text.h"
#include "tools/orvessa-cli/csv_args.h"
#include "roster/exchange/rota.h"
#include "tools/orvessa-cli/verbs.h"

namespace {

// The day may be any of the first week; going back to its Monday is left to the code that uses it.
// Text that is given but is no date is refused, not replaced by today.
TDate FromDate(const TCliArgs& args) {
  if (!args.Has("from")) return DateOfClock(ReadLocalClock());
  const std::string& from = args.Value("from");
  if (const std::optional<TDate> date = ParseSpreadsheetDate(from)) return *date;
  throw EUsageError(Tr("--from must be a date as 2027-01-04, 2027/1/4 or 2027年1月4日, not '%s'", {from}));
}

// The dates are checked before the settings are loaded, so a range that cannot be written is
// refused without reading that file.
int RunRota(const TCliArgs& args, TVerbInputs&) {
  const TDate from = FromDate(args);
  // A rota's reader takes four-digit years: write no date it would refuse.
  const int weeks = *args.Int("weeks");
  // Tests the last day of the last week: from Wednesday 2027-01-06 with 4 weeks, Monday is
  // 2027-01-04 and 4 * 7 - 1 = 27 days on is Sunday 2027-01-31.
  if (!IsRealDate(AddDays(MondayOf(from), weeks * TDutyRoster::kDays - 1)))
    throw EUsageError(Tr("the weeks from %s run past 9999-12-31, the last day a rota can hold",
                         {IsoDateText(MondayOf(from))}));
  const TCsvEncoding encoding = EncodingNamed(args.Value("encoding"));
  TDutyRoster roster;
  // Filled because LoadCliSettings loads both parts; the template uses only the roster.
  TLinkSettings link;
  LoadCliSettings(args, roster, link);
  std::vector<TCsvLoss> losses;
  const std::string bytes = RotaTemplate(roster, from, weeks, encoding, &losses);
  WriteOutputFile(args.Value("template"), bytes.data(), bytes.size());
  // Comes after the write, so the losses are named only for a template that was written.
  NameLosses("rota", losses);
  return 0;
}

constexpr TOption kOptions[] = {
    kIniInputOption,
    FileOption("template", "FILE", TrLater("the rota file to write; - for standard output")),
    {.name = "from",
     .argument = "DATE",
     .help = TrLater("a day of the first week, which starts on its Monday (default today)"),
     .shape = "YYYY-MM-DD"},
    {.name = "weeks",
     .argument = "N",
     .help = TrLater("how many weeks"),
     .byDefault = "4",
     .range = TRange{1, 520}},
    kWriteEncodingOption,
};

}  // namespace

const TVerb kRotaVerb = {
    "rota", RunRota,
    TrLater("Writes a dated rota to fill in: a row a date, \"date,line1,line2,line3,line4\",\n"
            "for whole weeks from a Monday, each day with the settings' lines of its weekday.\n"
            "render, frames, stream, send and show take it as --rota FILE."),
    kOptions};
