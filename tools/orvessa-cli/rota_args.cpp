#include "tools/orvessa-cli/rota_args.h"

#include "os/file_lock.h"
#include "text/message_text.h"
#include "tools/orvessa-cli/cli.h"
#include "tools/orvessa-cli/console_text.h"

namespace {

// A write-back's failure comes after the send: the panel has the week.
ERunError WrittenBackError(const std::exception& e) {
  return ERunError(Tr("the week was sent, but %s", {e.what()}));
}

}  // namespace

std::optional<TRota> RotaFromArgs(const TCliArgs& args) {
  if (!args.Has("rota")) return std::nullopt;
  const std::string& path = args.Value("rota");
  if (path == "-" && args.Has("ini") && SettingsPath(args) == "-")
    throw EUsageError(Tr("--ini and --rota cannot both read standard input"));
  const std::string bytes = ReadInputFile(path);
  // As for --ini -: an empty pipe is a producer that failed, not a rota of no days.
  if (path == "-" && bytes.empty()) throw ERunError(Tr("standard input is empty: no rota came"));
  try {
    return ParseRota(bytes);
  } catch (const ECsvError& e) {
    throw ERunError(Tr("%s: %s", {InputName(path), e.what()}));
  }
}

TRotaWeek WeekAtUntold(const TCliArgs& args, const std::optional<TRota>& rota, const TClockReading& clock,
                       const TDutyRoster& settings) {
  try {
    return WeekOfRota(rota ? *rota : TRota{}, DateOfClock(clock), settings);
  } catch (const ECsvError& e) {
    throw ERunError(Tr("%s: %s", {InputName(args.Value("rota")), e.what()}));
  }
}

TRotaWeek WeekAt(const TCliArgs& args, std::string_view verb, const std::optional<TRota>& rota,
                 const TClockReading& clock, const TDutyRoster& settings) {
  const TRotaWeek week = WeekAtUntold(args, rota, clock, settings);
  for (const TRotaFault& fault : week.skipped)
    WriteText(stderr, "orvessa-cli " + std::string(verb) + ": " + SkippedRowText(args, fault) + "\n");
  return week;
}

std::string SkippedRowText(const TCliArgs& args, const TRotaFault& fault) {
  return Tr("%s: %s; the row is skipped", {InputName(args.Value("rota")), fault.error.what()});
}

void KeepRotaDays(const TCliArgs& args, const TRotaWeek& week) {
  if (SettingsPath(args) == "-") return;
  try {
    UpdateCliSettings(args, [&](TSettingsFields& fields) { return CopyRotaDays(week, fields.roster); });
  } catch (const ERunError& e) {
    throw WrittenBackError(e);
  } catch (const EFileLockTimeout& e) {
    throw WrittenBackError(e);
  }
}

std::string RotaDaysText(const TCliArgs& args, const TRotaWeek& week) {
  if (!args.Has("rota")) return "";
  int fromRota = 0;
  for (const TRotaDay& day : week.days) fromRota += day.rotaRow.has_value();
  return Tr(", %s of 7 days from %s", {std::to_string(fromRota), InputName(args.Value("rota"))});
}
