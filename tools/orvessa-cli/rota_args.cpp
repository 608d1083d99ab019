/*
 * Takes a rota from the command line to the week that is sent, and keeps the files in step
 * afterwards. RotaFromArgs and RotaBaseFromArgs read the two inputs, WeekAt combines them with the
 * settings' roster for the clock's date, and RotaWeekSent, to be called once the send has
 * succeeded, reports the days kept from the settings and writes back. A fault in the rota ends the
 * verb as ERunError with the input's name, while an unreadable or damaged base is only reported.
 * The variants called Untold do the same work without writing to stderr.
 */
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

// Gives nullopt without --rota, which WeekAtUntold treats as an empty rota.
std::optional<TRota> RotaFromArgs(const TCliArgs& args) {
  if (!args.Has("rota")) return std::nullopt;
  const std::string& path = args.Value("rota");
  // Tested before anything is read: standard input can be consumed only once, so the second reader
  // would get nothing.
  if (path == "-" && args.Has("ini") && SettingsPath(args) == "-")
    throw EUsageError(Tr("--ini and --rota cannot both read standard input"));
  const std::string bytes = ReadInputFile(path);
  // As for --ini -: an empty pipe is a producer that failed, not a rota of no days.
  if (path == "-" && bytes.empty()) throw ERunError(Tr("standard input is empty: no rota came"));
  try {
    return ParseRota(bytes);
  } catch (const ECsvError& e) {
    // The parser sees only bytes, so the name of the input is put before its message here.
    throw ERunError(Tr("%s: %s", {InputName(path), e.what()}));
  }
}

// Leaves the skipped rows in the result for the caller to show; WeekAt is the one that prints
// them.
TRotaWeek WeekAtUntold(const TCliArgs& args, const std::optional<TRota>& rota, const TClockReading& clock,
                       const TDutyRoster& settings, const TRotaBase& base) {
  try {
    return WeekOfRota(rota ? *rota : TRota{}, DateOfClock(clock), settings, base);
  } catch (const ECsvError& e) {
    throw ERunError(Tr("%s: %s", {InputName(args.Value("rota")), e.what()}));
  }
}

TRotaWeek WeekAt(const TCliArgs& args, std::string_view verb, const std::optional<TRota>& rota,
                 const TClockReading& clock, const TDutyRoster& settings, const TRotaBase& base) {
  const TRotaWeek week = WeekAtUntold(args, rota, clock, settings, base);
  for (const TRotaFault& fault : week.skipped)
    WriteText(stderr, "orvessa-cli " + std::string(verb) + ": " + SkippedRowText(args, fault) + "\n");
  return week;
}

std::string SkippedRowText(const TCliArgs& args, const TRotaFault& fault) {
  return Tr("%s: %s; the row is skipped", {InputName(args.Value("rota")), fault.error.what()});
}

namespace {

// The base's bytes beside the settings file; nullopt when there are none to read.
std::optional<std::string> RotaBaseBytes(const TCliArgs& args) {
  // Settings from standard input have no file for a base to lie beside.
  if (!args.Has("rota") || SettingsPath(args) == "-") return std::nullopt;
  return ReadFileIfAny(RotaBasePath(SettingsPath(args)));
}

// Runs after the settings are written, so a failure becomes a line on stderr and the verb does not
// fail for it.
void WriteRotaBase(const TCliArgs& args, std::string_view verb, const TRotaBase& base) {
  const std::string text = RotaBaseText(base);
  try {
    WriteOutputFile(RotaBasePath(SettingsPath(args)), text.data(), text.size());
  } catch (const ERunError& e) {
    WriteText(stderr, "orvessa-cli " + std::string(verb) + ": " + WrittenBackError(e).what() + "\n");
  }
}

// The base beside the settings file, or none and `why` when it cannot be read or is damaged.
TRotaBase ReadRotaBase(const TCliArgs& args, std::string& why) {
  // `why` is set only on failure. A base that is simply absent gives an empty one and leaves `why`
  // empty, which is how RotaBaseFromArgs tells the two apart.
  try {
    const std::optional<std::string> bytes = RotaBaseBytes(args);
    return bytes ? ParseRotaBase(*bytes) : TRotaBase{};
  } catch (const ERunError& e) {
    why = e.what();
  } catch (const ECsvError& e) {
    why = Tr("%s: %s", {RotaBasePath(SettingsPath(args)), e.what()});
  }
  return {};
}

}  // namespace

// A base that cannot be used does not stop the verb: it goes on with an empty one and says on
// stderr what follows from that.
TRotaBase RotaBaseFromArgs(const TCliArgs& args, std::string_view verb) {
  std::string why;
  const TRotaBase base = ReadRotaBase(args, why);
  if (!why.empty())
    WriteText(stderr, "orvessa-cli " + std::string(verb) + ": " +
                          Tr("%s; taken as none: every day the rota lists is taken from it", {why}) + "\n");
  return base;
}

TRotaBase RotaBaseUntold(const TCliArgs& args) {
  std::string why;
  return ReadRotaBase(args, why);
}

void WriteBackRotaDays(const TCliArgs& args, std::string_view verb, const TRotaWeek& week,
                       const TDutyRoster& madeOver) {
  if (SettingsPath(args) == "-") return;
  // Declared outside the callbacks because both use them: the first fills them, the second
  // compares them to see whether the base file needs writing.
  TRotaBase base, before;
  try {
    UpdateCliSettings(
        args,
        [&](TSettingsFields& fields) {
          // Told when the week was made; a damaged base is replaced.
          try {
            // Read again inside the update, not taken from the caller, so that the change builds
            // on the base as the file has it now. If parsing throws, `base` stays empty.
            if (const std::optional<std::string> bytes = RotaBaseBytes(args)) base = ParseRotaBase(*bytes);
          } catch (const std::exception&) {
          }
          // Copied after the read and before KeepRotaDays, which may change `base`; an unchanged
          // base is then not written.
          before = base;
          return KeepRotaDays(week, madeOver, fields.roster, base);
        },
        // After the settings: cut off between the two, the next send finds
        // the rota's lines there and takes the rota again.
        [&] {
          if (base != before) WriteRotaBase(args, verb, base);
        });
  } catch (const ERunError& e) {
    // Either way the panel already has the week, so the message must say so, or the user would
    // take the send itself for failed.
    throw WrittenBackError(e);
  } catch (const EFileLockTimeout& e) {
    throw WrittenBackError(e);
  }
}

void RotaWeekSent(const TCliArgs& args, std::string_view verb, const TRotaWeek& week,
                  const TDutyRoster& madeOver) {
  // Told before the write-back, which can throw: these lines then still come out.
  for (const TRotaDay& day : week.days)
    if (day.from == TDayFrom::Changed)
      WriteText(stderr, "orvessa-cli " + std::string(verb) + ": " + ChangedDayText(args, day) + "\n");
  if (args.Has("rota")) WriteBackRotaDays(args, verb, week, madeOver);
}

std::string ChangedDayText(const TCliArgs& args, const TRotaDay& day) {
  const std::string weekday = kDayTabCaptions[RosterDayOf(day.date) - 1];
  // rotaRow is optional; a day without one would show as row 0.
  const std::string row = std::to_string(day.rotaRow.value_or(0));
  return day.rotaChanged
             ? Tr("%s %s: %s's lines were changed since the last send and stand; %s row %s differs from what "
                  "the last send took and was not used",
                  {weekday, IsoDateText(day.date), InputName(SettingsPath(args)),
                   InputName(args.Value("rota")), row})
             : Tr("%s %s: %s's lines were changed since the last send and stand; %s row %s was not used",
                  {weekday, IsoDateText(day.date), InputName(SettingsPath(args)),
                   InputName(args.Value("rota")), row});
}

// Begins with a comma since it continues a line the caller has begun, and is empty without --rota.
// Five days from the rota and one changed give ", 5 of 7 days from FILE, 1 changed in SETTINGS".
std::string RotaDaysText(const TCliArgs& args, const TRotaWeek& week) {
  if (!args.Has("rota")) return "";
  int fromRota = 0, changed = 0;
  for (const TRotaDay& day : week.days) {
    // The comparison adds 1 or 0; days of other origins enter neither count.
    fromRota += day.from == TDayFrom::Rota;
    changed += day.from == TDayFrom::Changed;
  }
  std::string text = Tr(", %s of 7 days from %s", {std::to_string(fromRota), InputName(args.Value("rota"))});
  if (changed > 0) text += Tr(", %s changed in %s", {std::to_string(changed), InputName(SettingsPath(args))});
  return text;
}

TWeekToSend WeekToSend(const TRotaWeek& week) {
  TWeekToSend out{week.roster, {}, {}};
  for (int i = 0; i < TDutyRoster::kDays; ++i) {
    const TRotaDay& day = week.days[i];
    const bool kept = day.from == TDayFrom::Changed;
    // The last flag is passed on only for a day whose settings lines were kept; for other days it
    // is false, whatever rotaChanged says.
    out.days[i] = {day.rotaRow, kept, kept && day.rotaChanged};
  }
  // Only the fault's own text goes along, without the file name that SkippedRowText puts before
  // it.
  for (const TRotaFault& fault : week.skipped) out.skippedRows.emplace_back(fault.error.what());
  return out;
}
