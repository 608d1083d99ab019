// Composing and packing the week's seven pages, as one upload does.
#include <benchmark/benchmark.h>

#include "panel/compose_page.h"
#include "panel/glyph_source.h"
#include "panel/page_font.h"
#include "panel/panel_frame.h"

namespace {

const TDutyRoster kRoster;
const TClockReading kClock{2026, 12, 22, 9, 5, 7, 3};

void ComposeAndPackWeek(TPageCanvas& canvas) {
  const TDutyRoster& roster = kRoster;
  const TClockReading& clock = kClock;
  for (int day = 1; day <= 7; ++day) {
    ComposePage(canvas, day, roster, clock, WeekdayGlyphs[clock.dayOfWeek]);
    benchmark::DoNotOptimize(PackFrame(canvas));
  }
}

// The font loaded once and its glyphs already rendered: every Send after the first.
void BM_WeekWarm(benchmark::State& state) {
  TPageFont font(OpenUnifontGlyphSource());
  TPageCanvas canvas;
  SetUpPageCanvas(canvas, font);
  ComposeAndPackWeek(canvas);
  for (auto _ : state) ComposeAndPackWeek(canvas);
}
BENCHMARK(BM_WeekWarm)->Unit(benchmark::kMicrosecond);

// Finding and loading the font and rendering every glyph anew: the first Send.
void BM_WeekFontFresh(benchmark::State& state) {
  for (auto _ : state) {
    TPageFont font(OpenUnifontGlyphSource());
    TPageCanvas canvas;
    SetUpPageCanvas(canvas, font);
    ComposeAndPackWeek(canvas);
  }
}
BENCHMARK(BM_WeekFontFresh)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
