#include "link/upload.h"

#include <chrono>

#include "link/speed_text.h"
#include "os/stop_signals.h"

TUploadServices SystemUploadServices() {
  return {OpenPanelPort, ReadLocalClock, [](int ms) { SleepUnlessStopped(std::chrono::milliseconds(ms)); }};
}

TUploadResult SendRosterToPanel(const TDutyRoster& roster, const TLinkSettings& link, TPageCanvas& canvas,
                                const TUploadServices& services, const TUploadProgress& progress) {
  return SendWeekToPanel([&roster](const TClockReading&) { return roster; }, link, canvas, services,
                         progress);
}

TUploadResult SendWeekToPanel(const TRosterAt& rosterAt, const TLinkSettings& link, TPageCanvas& canvas,
                              const TUploadServices& services, const TUploadProgress& progress) {
  TPortOpening opening = services.openPort(link.PortNumber());
  if (!opening) return {TUploadStatus::ComError, std::move(opening.failure)};
  std::unique_ptr<TPanelPort>& port = opening.port;  // closes itself on every way out
  // Before the pages are drawn: a bad speed text leaves the canvas as it was.
  const int speed = SpeedFromText(link.SpeedText());
  const TClockReading clock = services.readClock();
  const TUploadSteps steps = UploadSteps(rosterAt(clock), canvas, clock);
  PlayUploadSteps(steps, *port, speed, services.pause, progress);
  TUploadResult done;
  done.deliveryConfirmed = port->DeliveryConfirmed();
  ClosePanelPort(port);
  return done;
}
