#pragma once

#include <functional>

#include "link/serial_port.h"
#include "link/step_player.h"
#include "link/upload_steps.h"
#include "os/local_moment.h"
#include "panel/clock_reading.h"
#include "panel/page_canvas.h"
#include "roster/duty_roster.h"
#include "roster/link_settings.h"

enum class TUploadStatus { Done, ComError };

// How an upload ended: Done, or ComError with the reason the port did not open.
struct TUploadResult {
  TUploadStatus status = TUploadStatus::Done;
  TPortFailure portFailure;  // for ComError
  // For Done: whether the port knew the bytes had left its line
  // (TPanelPort::DeliveryConfirmed); a network server may not say.
  bool deliveryConfirmed = true;
};

// What an upload needs from the machine.
struct TUploadServices {
  TPortOpener openPort;
  std::function<TClockReading()> readClock;
  std::function<void(int milliseconds)> pause;  // at least that long
  // The local time and its UTC offset, for the send record.
  std::function<std::string()> moment = LocalMomentText;
};

// OpenPanelPort, ReadLocalClock and a real sleep that a stop signal cuts
// short with EStopped (SleepUnlessStopped).
TUploadServices SystemUploadServices();

// Loads the week into the panel over port link.PortNumber(): opens the
// port, reads the clock once and plays UploadSteps for that reading
// (PlayUploadSteps) at the speed of link.SpeedText(), then closes the port.
// The header, the pages' time and date and their weekday name all come from
// that one reading.
// ComError with the port's failure when the port cannot be opened: nothing is
// written, the clock is not read and the canvas is left as it was. Otherwise
// Done, once every byte has left the port, with Sunday's page on the canvas.
// Throws EConvertError for a bad speed text (before anything is written or
// drawn) and ELinkError for a refused setting, a failed write or a line that
// does not drain within its bound (TPanelPort); the port is closed on every
// way out. `progress`, when given, hears of every write that succeeded.
// SendWeek to that one port, without a record.
TUploadResult SendRosterToPanel(const TDutyRoster& roster, const TLinkSettings& link, TPageCanvas& canvas,
                                const TUploadServices& services, const TUploadProgress& progress = {});
