// A whole upload to a pseudo-terminal whose other end is read as fast as it
// comes, with the real 10 ms pauses. overhead_ms is the program's own share:
// the wall time less the eight pauses. On a real line at 57,600 bit/s the
// same stream takes line_57600_s (11 bits a character).
#include <benchmark/benchmark.h>

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

#include "link/upload.h"
#include "panel/glyph_source.h"
#include "panel/page_font.h"

namespace {

void BM_UploadToPty(benchmark::State& state) {
  int master = -1, slave = -1;
  char name[256];
  if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  std::atomic<bool> stop{false};
  std::thread drain([&] {
    char buf[8192];
    pollfd p{master, POLLIN, 0};
    while (!stop)
      if (::poll(&p, 1, 10) == 1 && ::read(master, buf, sizeof buf) < 0) break;
  });

  TPageFont font(OpenUnifontGlyphSource());
  TPageCanvas canvas;
  SetUpPageCanvas(canvas, font);
  const TDutyRoster roster;
  const TLinkSettings link;
  TUploadServices services = SystemUploadServices();
  services.openPort = [&name](int) { return OpenPanelDevice(name); };
  // The glyphs are rendered once, as by the window's first Send.
  UploadStream(roster, canvas, services.readClock());

  constexpr double kPausesMs = 8 * kUploadPauseMs;
  double overheadMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    try {
      if (SendRosterToPanel(roster, link, canvas, services).status != TUploadStatus::Done) {
        state.SkipWithError("Com error");
        break;
      }
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      break;
    }
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
    overheadMs += wall.count() - kPausesMs;
  }
  state.counters["overhead_ms"] = benchmark::Counter(overheadMs, benchmark::Counter::kAvgIterations);
  state.counters["line_57600_s"] = kUploadStreamSize * 11 / 57600.0;

  stop = true;
  drain.join();
  ::close(slave);
  ::close(master);
}
BENCHMARK(BM_UploadToPty)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
