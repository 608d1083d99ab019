/*
 * Sends one roster to one panel by wrapping it in a one-target order for SendWeek and turning that
 * target's result back into a return value or an exception.
 */
#include "link/upload.h"

#include <chrono>

#include "link/week_send.h"
#include "os/stop_signals.h"

TUploadServices SystemUploadServices() {
  return {OpenPanelPort, ReadLocalClock, [](int ms) { SleepUnlessStopped(std::chrono::milliseconds(ms)); }};
}

TUploadResult SendRosterToPanel(const TDutyRoster& roster, const TLinkSettings& link, TPageCanvas& canvas,
                                const TUploadServices& services, const TUploadProgress& progress) {
  const TSendOrder order{[&roster](const TClockReading&) {
                           return TWeekToSend{roster, {}, {}};
                         },
                         link.SpeedText(),
                         {{"", [&] { return services.openPort(link.PortNumber()); }}},
                         ""};
  TTargetEvents events;
  if (progress)
    events.progress = [&](std::size_t, std::size_t sent, std::size_t total) { progress(sent, total); };
  // One target gives one result, so front() is that port's.
  const TTargetResult result = SendWeek(order, canvas, services, nullptr, events).results.front();
  // Only a port that did not open becomes a status; another failure is rethrown below with its own
  // type, so the caller can still catch ELinkError.
  if (result.portFailure) return {TUploadStatus::ComError, *result.portFailure};
  if (result.failure) std::rethrow_exception(result.failure);
  TUploadResult done;
  done.deliveryConfirmed = result.deliveryConfirmed;
  return done;
}
