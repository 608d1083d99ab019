#include "link/upload.h"

#include <chrono>
#include <thread>

#include "link/panel_clock.h"
#include "panel/compose_page.h"
#include "panel/panel_frame.h"

TUploadServices SystemUploadServices() {
  return {OpenPanelPort, ReadLocalClock,
          [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }};
}

TUploadResult SendRosterToPanel(const TDutyRoster& roster, const TLinkSettings& link, TPageCanvas& canvas,
                                const TUploadServices& services, const TUploadProgress& progress) {
  TPortOpening opening = services.openPort(link.PortNumber());
  if (!opening) return {TUploadStatus::ComError, std::move(opening.failure)};
  std::unique_ptr<TPanelPort>& port = opening.port;

  std::size_t sent = 0;
  auto count = [&](std::size_t bytes) {
    sent += bytes;
    if (progress) progress(sent);
  };
  SetLineMode(*port, link.SpeedText(), TParity::Mark);
  WritePortByte(*port, kPanelAddress);
  count(1);
  services.pause(kUploadPauseMs);
  SetLineMode(*port, link.SpeedText(), TParity::Space);

  const TClockReading clock = services.readClock();
  for (std::uint8_t byte : MakePanelClock(clock)) {
    WritePortByte(*port, byte);
    count(1);
    services.pause(kUploadPauseMs);
  }
  // One write per frame: the line carries the same bytes as 2,304 single
  // writes, and USB adapters are slow at single bytes.
  ComposeWeek(canvas, roster, clock, [&](int) {
    const TPanelFrame frame = PackFrame(canvas);
    port->Write(frame);
    count(frame.size());
  });
  // A line that hangs up after taking the last bytes has not delivered them.
  port->Drain();
  ClosePanelPort(port);
  return {};
}

std::string ComErrorWithReason(const TPortFailure& failure) {
  return std::string(kComErrorText) + ": " + PortFailureText(failure);
}

std::vector<std::uint8_t> UploadStream(const TDutyRoster& roster, TPageCanvas& canvas,
                                       const TClockReading& clock) {
  std::vector<std::uint8_t> stream;
  stream.reserve(kUploadStreamSize);
  stream.push_back(kPanelAddress);
  const TPanelClock header = MakePanelClock(clock);
  stream.insert(stream.end(), header.begin(), header.end());
  ComposeWeek(canvas, roster, clock, [&](int) {
    const TPanelFrame frame = PackFrame(canvas);
    stream.insert(stream.end(), frame.begin(), frame.end());
  });
  return stream;
}
