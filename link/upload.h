#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "link/serial_port.h"
#include "panel/clock_reading.h"
#include "panel/page_canvas.h"
#include "roster/duty_roster.h"
#include "roster/link_settings.h"

enum class TUploadStatus { Done, ComError };

// How an upload ended: Done, or ComError with the reason the port did not open.
struct TUploadResult {
  TUploadStatus status = TUploadStatus::Done;
  TPortFailure portFailure;  // for ComError
};

// The failure text of a port that cannot be opened: all the window shows.
inline constexpr std::string_view kComErrorText = "Com error";

// "Com error: /dev/ttyUSB0: Permission denied ...", for a user who can read more.
std::string ComErrorWithReason(const TPortFailure& failure);

inline constexpr std::uint8_t kPanelAddress = 0x01;
inline constexpr int kUploadPauseMs = 10;
// The address character, the 7 clock bytes and 7 frames of 2,304 bytes.
inline constexpr std::size_t kUploadStreamSize = 16136;

// What an upload needs from the machine.
struct TUploadServices {
  TPortOpener openPort;
  std::function<TClockReading()> readClock;
  std::function<void(int milliseconds)> pause;  // at least that long
};

// OpenPanelPort, ReadLocalClock and a real sleep.
TUploadServices SystemUploadServices();

// Told the bytes the port has taken so far, after each write of an upload:
// rising, the last call kUploadStreamSize. It runs on the upload's thread,
// between writes, so it should be quick.
using TUploadProgress = std::function<void(std::size_t bytesSent)>;

// Loads the week into the panel over port link.PortNumber(): the address
// character 0x01 with mark parity, then with space parity the clock header
// and the frames of Monday to Sunday, each drawn on `canvas` (set up with
// SetUpPageCanvas). The clock is read once; the header, the pages' time and
// date and their weekday name all come from that reading. Pauses 10 ms after
// the address character and after each header byte.
// ComError with the port's failure when the port cannot be opened: nothing is
// written and the canvas is left as it was. Otherwise Done, once every byte
// has left the port, with Sunday's page on the canvas.
// Throws EConvertError for a bad speed text (before anything is written) and
// ELinkError for a refused setting, a failed write or a line that does not
// drain within its bound (TPanelPort); the port is closed on every way out. `progress`, when given, hears of
// every write that succeeded.
TUploadResult SendRosterToPanel(const TDutyRoster& roster, const TLinkSettings& link, TPageCanvas& canvas,
                                const TUploadServices& services, const TUploadProgress& progress = {});

// The kUploadStreamSize bytes an upload at `clock` puts on the line, in
// order, leaving Sunday's page on `canvas`.
std::vector<std::uint8_t> UploadStream(const TDutyRoster& roster, TPageCanvas& canvas,
                                       const TClockReading& clock);
