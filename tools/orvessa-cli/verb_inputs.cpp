/*
 * Builds the requested inputs in order of dependence, later steps reading fields that earlier ones
 * filled.
 */
#include "tools/orvessa-cli/verb_inputs.h"

#include "tools/orvessa-cli/rota_args.h"

TVerbInputs VerbInputs(const TCliArgs& args, std::string_view verb, unsigned needs) {
  TVerbInputs in;
  if (needs & kNeedsClock) in.clock = ClockFromArgs(args);
  if (needs & kNeedsRota) in.rota = RotaFromArgs(args);
  // Loading the panel brings the settings too, so the file is not loaded twice.
  if (needs & kNeedsCanvas)
    in.panel = LoadCliPanel(args);
  else if (needs & kNeedsSettings)
    LoadCliSettings(args, in.panel.roster, in.panel.link);
  if (needs & kNeedsRotaBase) in.rotaBase = RotaBaseFromArgs(args, verb);
  // Needs its sources requested too, or they are still empty here.
  if (needs & kNeedsWeek) in.week = WeekAt(args, verb, in.rota, in.clock, in.panel.roster, in.rotaBase);
  return in;
}
