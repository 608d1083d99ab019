/*
 * Draws the week's pages, or a single one with --day, and writes them as one PNG. The roster,
 * clock and canvas come ready through kNeedsWeekPages; RunRender composes the pages, sets them
 * side by side at --scale and encodes the result.
 */
#include <algorithm>

#include "tools/orvessa-cli/cli.h"
#include "text/message_text.h"
#include "tools/orvessa-cli/rota_args.h"
#include "tools/orvessa-cli/verb_inputs.h"
#include "panel/page_image.h"
#include "tools/orvessa-cli/verbs.h"
#include "panel/week_pages.h"

namespace {

// The picture stays within what a screen shows: 8,192 pixels a side.
constexpr int kMaxPictureSide = 8192;

// The division rounds down, so the scaled picture never passes the limit on either side. Seven
// pages are wider than one, which is why --scale has a second range for use with --day.
constexpr int MaxScale(int pages) {
  return std::min(kMaxPictureSide / PagesWidth(pages), kMaxPictureSide / TPageCanvas::kHeight);
}

int RunRender(const TCliArgs& args, TVerbInputs& in) {
  const std::optional<int> day = args.Int("day");
  TPageCanvas& canvas = in.panel.canvas;
  // Giving the same day as first and last yields just that page.
  const auto pages = day ? ComposeWeekPages(in.week.roster, in.clock, canvas, *day, *day)
                         : ComposeWeekPages(in.week.roster, in.clock, canvas);
  // The option's default of 1 means there is a value to dereference even when --scale is not
  // given.
  const auto png = EncodePng(PagesSideBySide(pages, *args.Int("scale")));
  WriteOutputFile(args.Value("out"), png.data(), png.size());
  return 0;
}

constexpr TOption kOptions[] = {
    kIniInputOption,
    kRotaOption,
    AtOption(TrLater("the clock the pages carry, local time (default now)")),
    {.name = "day",
     .argument = "N",
     .help = TrLater("only that day's page, Monday = 1"),
     .range = TRange{1, TDutyRoster::kDays}},
    {.name = "scale",
     .argument = "N",
     .help = TrLater("each panel pixel N x N"),
     .byDefault = "1",
     .range = TRange{1, MaxScale(TDutyRoster::kDays)},
     .with = "day",
     .rangeWith = {1, MaxScale(1)}},
    FileOption("out", "FILE.png", TrLater("the PNG file to write")),
};

}  // namespace

const TVerb kRenderVerb = {
    "render", RunRender,
    TrLater("Draws the page of one day, or the seven side by side with a grey gap between,\n"
            "as the panel shows them, within 8,192 pixels a side."),
    kOptions, kNeedsWeekPages};
