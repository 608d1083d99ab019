/*
 * Picks the exit status by the error's dynamic type; a kind not tested here counts as failure.
 */
#include "tools/orvessa-cli/exit_status.h"

#include "os/stop_signals.h"
#include "tools/orvessa-cli/cli_args.h"

int ExitStatusOf(const std::exception& error) {
  if (dynamic_cast<const EUsageError*>(&error)) return kExitUsage;
  if (const auto* stopped = dynamic_cast<const EStopped*>(&error)) return stopped->ExitStatus();
  return kExitFailed;
}
