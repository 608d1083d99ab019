#pragma once

#include <optional>
#include <string_view>

#include "panel/clock_reading.h"
#include "roster/exchange/rota.h"
#include "roster/exchange/rota_base.h"
#include "tools/orvessa-cli/cli.h"
#include "tools/orvessa-cli/cli_args.h"

// What a verb can have built for it before it runs, declared with the verb
// (TVerb::needs) and built once, by main, in this order; a fault in any
// stops the verb before it starts.
enum TVerbNeed : unsigned {
  kNeedsClock = 1 << 0,     // clock: --at, or the local clock now (ClockFromArgs)
  kNeedsRota = 1 << 1,      // rota: --rota FILE, read whole (RotaFromArgs)
  kNeedsSettings = 1 << 2,  // panel.roster, panel.link: the settings file (LoadCliSettings)
  kNeedsCanvas = 1 << 3,    // the settings, then panel.font and panel.canvas (LoadCliPanel)
  kNeedsWeek = 1 << 4,      // week: the week at the clock, the rota's days over the settings' (WeekAt)
  kNeedsRotaBase = 1 << 5,  // rotaBase: the rota's base beside the settings (RotaBaseFromArgs)
};

// The verbs that compose the week's pages.
inline constexpr unsigned kNeedsWeekPages =
    kNeedsClock | kNeedsRota | kNeedsCanvas | kNeedsRotaBase | kNeedsWeek;

struct TVerbInputs {
  TClockReading clock;
  std::optional<TRota> rota;
  TCliPanel panel;
  TRotaBase rotaBase;
  TRotaWeek week;
};

// The parts `needs` names, built from `args` for `verb` ("show", the name
// WeekAt's telling begins with); the others stay empty. Throws what the
// functions named above throw.
TVerbInputs VerbInputs(const TCliArgs& args, std::string_view verb, unsigned needs);
