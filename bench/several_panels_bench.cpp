// One send to four panels against the same send to one, at 57,600 bit/s.
// What is emulated: each line is a pseudo-terminal (the real port backend
// and the kernel's tty layer, its far end read as fast as it comes), paced
// by the link layer's line-time model, since a pseudo-terminal has no line
// rate of its own: a write waits while more than a UART driver's 4 KiB is
// still on the line, and the drain waits until the last byte's line time is
// over. Composition (once, from one clock reading) and the real 10 ms
// pauses are in both times. one_s and four_s are the mean wall times;
// ratio is four_s / one_s (the goal: within 1.2).
#include <benchmark/benchmark.h>

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "link/drain_bound.h"
#include "link/parallel_upload.h"
#include "link/upload.h"
#include "panel/glyph_source.h"
#include "panel/page_font.h"

namespace {

using TClock = std::chrono::steady_clock;
constexpr int kSpeed = 57600;

// A port whose bytes leave no faster than `kSpeed` allows.
class TLineRatePort final : public TPanelPort {
 public:
  explicit TLineRatePort(std::unique_ptr<TPanelPort> port) : port_(std::move(port)) {}

  void ApplyLineSettings(int speed, TParity parity) override {
    std::this_thread::sleep_until(lineFreeAt_);
    port_->ApplyLineSettings(speed, parity);
  }
  void Write(std::span<const std::uint8_t> bytes) override {
    // The driver takes no more than its buffer holds.
    std::this_thread::sleep_until(lineFreeAt_ - LineTime(4096, kSpeed));
    port_->Write(bytes);
    lineFreeAt_ = std::max(lineFreeAt_, TClock::now()) + LineTime(bytes.size(), kSpeed);
  }
  void Drain() override {
    port_->Drain();
    std::this_thread::sleep_until(lineFreeAt_);
  }
  const std::string& Name() const override { return port_->Name(); }
  void Close() override { port_->Close(); }

 private:
  std::unique_ptr<TPanelPort> port_;
  TClock::time_point lineFreeAt_ = TClock::now();
};

// A pseudo-terminal whose far end is read as fast as it comes.
class TReadPty {
 public:
  TReadPty() {
    char name[256];
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return;
    path_ = name;
    reader_ = std::thread([this] {
      char buf[8192];
      pollfd p{master_, POLLIN, 0};
      while (!stop_)
        if (::poll(&p, 1, 10) == 1 && ::read(master_, buf, sizeof buf) < 0) break;
    });
  }
  ~TReadPty() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    ::close(slave_);
    ::close(master_);
  }
  TReadPty(const TReadPty&) = delete;
  TReadPty& operator=(const TReadPty&) = delete;

  const std::string& Path() const { return path_; }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

void BM_FourLinesAgainstOne(benchmark::State& state) {
  TReadPty lines[4];
  std::vector<TUploadTarget> targets;
  for (const TReadPty& line : lines) {
    if (line.Path().empty()) {
      state.SkipWithError("no pseudo-terminal");
      return;
    }
    targets.push_back({line.Path(), [&line]() -> TPortOpening {
                         TPortOpening opening = OpenPanelDevice(line.Path());
                         if (!opening) return opening;
                         return std::make_unique<TLineRatePort>(std::move(opening.port));
                       }});
  }
  TPageFont font(OpenUnifontGlyphSource());
  TPageCanvas canvas;
  SetUpPageCanvas(canvas, font);
  const TDutyRoster roster;
  const TUploadServices services = SystemUploadServices();
  // The glyphs are rendered once, as by the window's first Send.
  UploadStream(roster, canvas, services.readClock());

  // Composes once, then plays on the first `count` lines.
  auto send = [&](std::size_t count) -> double {
    const auto start = TClock::now();
    const TUploadSteps steps = UploadSteps(roster, canvas, services.readClock());
    const std::vector<TUploadTarget> some(targets.begin(),
                                          targets.begin() + static_cast<std::ptrdiff_t>(count));
    for (const TTargetResult& r : PlayOnEveryTarget(steps, kSpeed, some, services.pause))
      if (!r.done) state.SkipWithError(r.error.c_str());
    return std::chrono::duration<double>(TClock::now() - start).count();
  };
  double one = 0, four = 0;
  for (auto _ : state) {
    one += send(1);
    four += send(4);
  }
  state.counters["one_s"] = benchmark::Counter(one, benchmark::Counter::kAvgIterations);
  state.counters["four_s"] = benchmark::Counter(four, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = one > 0 ? four / one : 0;
}
BENCHMARK(BM_FourLinesAgainstOne)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

}  // namespace
