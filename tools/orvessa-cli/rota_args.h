#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "link/week_send.h"
#include "panel/clock_reading.h"
#include "roster/duty_roster.h"
#include "tools/orvessa-cli/cli_args.h"
#include "text/message_text.h"
#include "roster/exchange/rota.h"
#include "roster/exchange/rota_base.h"

// --rota FILE for the verbs that take the week's roster.
inline constexpr TOption kRotaOption = {
    .name = "rota",
    .argument = "FILE",
    .help = TrLater("the dated rota: each day its row's lines; - reads stdin"),
    .completion = TCompletion::Files};

// The rota --rota names, read whole; nullopt without --rota. ERunError
// naming the file and, for a fault that spoils every week, the row and the
// column ("rota.csv: row 4, column 1: 2027-03-08 is given twice, in row 2
// too"); EUsageError when --ini reads standard input too.
std::optional<TRota> RotaFromArgs(const TCliArgs& args);

// The rota's base beside the settings file (RotaBasePath); empty without
// --rota, for --ini - and when there is none. One that cannot be read or is
// damaged is taken as none, and `verb` says so on stderr, naming the file:
// a send never fails for it.
TRotaBase RotaBaseFromArgs(const TCliArgs& args, std::string_view verb);

// The same, telling nothing: for what is made again and again between two
// sends (a web page's pictures), where the send tells it.
TRotaBase RotaBaseUntold(const TCliArgs& args);

// The week of `clock` from `rota` over the settings and their base
// (WeekOfRota), or with every day from `settings` when there is none. Each bad row the week is made without
// is told on standard error as "orvessa-cli VERB: " and its SkippedRowText; ERunError naming the file, the
// row and the column for a bad row of that week.
TRotaWeek WeekAt(const TCliArgs& args, std::string_view verb, const std::optional<TRota>& rota,
                 const TClockReading& clock, const TDutyRoster& settings, const TRotaBase& base = {});

// The same, telling nothing: for a send, which tells the week's skipped rows
// before it opens a port, and makes the week again at the upload's clock.
TRotaWeek WeekAtUntold(const TCliArgs& args, const std::optional<TRota>& rota, const TClockReading& clock,
                       const TDutyRoster& settings, const TRotaBase& base = {});

// A rota's week as the one send takes it: its roster, each day's source (a
// day kept for a person marked so), the bad rows it was made without.
TWeekToSend WeekToSend(const TRotaWeek& week);

// "rota.csv: row 9, column 1: not a date: give ...; the row is skipped".
std::string SkippedRowText(const TCliArgs& args, const TRotaFault& fault);

// After a send of `week`, made over the settings' week `madeOver`: the days
// it took from the rota into the settings file as that is now, and into
// their base (KeepRotaDays), holding the file's lock (LockCliSettings) from
// the read to both writes as its other writers do; the other days and the
// link settings stay as the file has them. Nothing is written when the files
// hold those days already, or when the settings were read from standard
// input. ERunError saying that the week was sent when the settings file
// cannot be read, locked or written; a base that cannot be written is said
// on stderr as "orvessa-cli VERB: ".
void WriteBackRotaDays(const TCliArgs& args, std::string_view verb, const TRotaWeek& week,
                       const TDutyRoster& madeOver);

// After a send of `week` reached at least one panel: each day kept for a
// person said on stderr as "orvessa-cli VERB: " and its ChangedDayText,
// whatever --quiet says, then with --rota its rota days written back
// (WriteBackRotaDays, whose ERunError is passed on).
void RotaWeekSent(const TCliArgs& args, std::string_view verb, const TRotaWeek& week,
                  const TDutyRoster& madeOver);

// "星期三 2027-01-06: zhiban.ini's lines were changed since the last send
// and stand; rota.csv row 5 was not used" for a day kept for a person;
// "... row 5 differs from what the last send took and was not used" when
// the row was changed too.
std::string ChangedDayText(const TCliArgs& args, const TRotaDay& day);

// ", 5 of 7 days from rota.csv" for a send's closing line, and ", 1 changed
// in zhiban.ini" for days kept for a person; "" without a rota.
std::string RotaDaysText(const TCliArgs& args, const TRotaWeek& week);
