/*
 * Runs the tool's frames and render verbs and judges them by exit status, error text and the files
 * they leave. The frames output is compared byte for byte with pages composed and packed here in
 * the test, while a render is held only to its PNG signature, width and height. The last two tests
 * keep two failures apart: bad arguments exit 2 with a usage hint, an unwritable file exits 1
 * without one.
 */
#include <cstdint>

#include "cli_fixture.h"
#include "panel/compose_page.h"
#include "panel/glyph_source.h"
#include "panel/page_font.h"
#include "panel/panel_frame.h"

namespace {

// The cast keeps a byte of 0x80 or more from being sign-extended over the bits already shifted in:
// 00 00 03 8C gives 908. The caller makes sure that four bytes are there from `at` on.
std::uint32_t BigEndian32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
  return v;
}

}  // namespace

using RenderFramesTest = CliTest;

TEST_F(RenderFramesTest, FramesAreTheSevenPagesOfThatMomentMondayFirst) {
  // A roster line of its own for Thursday, so the day order shows.
  std::string ini = "1\r\n0\r\n";
  // Index 12 is 3 * 4 + 0: three days of four lines come before it, so it is Thursday's first
  // line.
  for (int i = 0; i < 28; ++i) ini += (i == 12 ? "Thursday" : "line " + std::to_string(i)) + "\r\n";
  WriteSettings(ini);
  const TRun run = Run("frames --at '2026-12-27 23:59:30' --out week.bin");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  const std::string bytes = Slurp("week.bin");
  // A page is 128 x 144 pixels at one bit each, 2,304 bytes; the size must hold before the loop
  // below cuts the pages out by offset.
  ASSERT_EQ(bytes.size(), 7u * 2304);

  TPageFont font(OpenPageGlyphSource());
  TPageCanvas canvas;
  SetUpPageCanvas(canvas, font);
  TDutyRoster roster;
  for (int i = 0; i < 28; ++i) roster.SetLineAt(i, i == 12 ? "Thursday" : "line " + std::to_string(i));
  const TClockReading sunday{2026, 12, 27, 23, 59, 30, 1};
  for (int day = 1; day <= 7; ++day) {
    ComposePage(canvas, day, roster, sunday, WeekdayGlyphs[1]);
    const TPanelFrame frame = PackFrame(canvas);
    EXPECT_EQ(bytes.substr((day - 1) * 2304, 2304), std::string(frame.begin(), frame.end())) << "day " << day;
  }
}

TEST_F(RenderFramesTest, RenderWritesAPngOfTheRequestedSize) {
  struct Case {
    const char* args;
    std::uint32_t width, height;
  };
  // The week's seven pages have six gaps of 2 panel pixels between them;
  // at the largest scale the picture still keeps within 8,192 pixels.
  for (const Case c : {Case{"", 7 * 128 + 6 * 2, 144}, Case{"--day 3", 128, 144},
                       Case{"--scale 4", (7 * 128 + 6 * 2) * 4, 576}, Case{"--scale 9", 8172, 1296},
                       Case{"--day 7 --scale 2", 256, 288}, Case{"--day 1 --scale 56", 7168, 8064}}) {
    const TRun run = Run(std::string("render --at '2026-12-22 09:05:07' ") + c.args + " --out p.png");
    EXPECT_EQ(run.status, 0) << c.args << ": " << run.err;
    const std::string png = Slurp("p.png");
    EXPECT_GT(png.size(), 24u) << c.args;
    // A PNG has an 8-byte signature, then the header chunk's 4-byte length and 4-byte type, so the
    // width lies at 16 and the height at 20; a shorter file would be read past its end.
    if (png.size() <= 24) continue;
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << c.args;
    EXPECT_EQ(BigEndian32(png, 16), c.width) << c.args;
    EXPECT_EQ(BigEndian32(png, 20), c.height) << c.args;
  }
}

TEST_F(RenderFramesTest, BadArgumentsExitTwoWithAUsageHintAndWriteNothing) {
  const char* cases[] = {
      "nonsense --out x",
      "render --colour red --out x",
      "render --at '2026-12-22' --out x",
      "render --at '2026-02-30 00:00:00' --out x",
      "render --at '2026-12-22 24:00:00' --out x",
      "render --at '2026-12-22 09:05:07x' --out x",
      "render --day 0 --out x",
      "render --day 8 --out x",
      "render --scale 0 --out x",
      // The picture stays within 8,192 pixels a side: 9 x 896 for the week,
      // 56 x 144 for one day.
      "render --scale 10 --out x",
      "render --day 1 --scale 57 --out x",
      "render --scale 2",
      "render --out",
      "frames --day 1 --out x",
  };
  for (const char* args : cases) {
    const TRun run = Run(args);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_NE(run.err.find("usage"), std::string::npos) << args << ": " << run.err;
    EXPECT_FALSE(Exists("x")) << args;
  }
}

TEST_F(RenderFramesTest, AFileThatCannotBeWrittenExitsOneAndLeavesNothingHalfWritten) {
  const TRun missingDir = Run("frames --out no-such-dir/week.bin");
  EXPECT_EQ(missingDir.status, 1);
  EXPECT_NE(missingDir.err.find("no-such-dir/week.bin"), std::string::npos) << missingDir.err;
  EXPECT_EQ(missingDir.err.find("usage"), std::string::npos) << missingDir.err;

  // A file-size limit: the write fails (rather than the signal ending the
  // tool halfway) and the temporary goes.
  WriteFile("old.png", "previous");
  const TRun limited = RunIn("ulimit -f 1 &&", "render --out old.png");
  EXPECT_EQ(limited.status, 1);
  EXPECT_EQ(limited.err, "orvessa-cli render: cannot write old.png: File too large\n");
  EXPECT_EQ(Slurp("old.png"), "previous");
  // The listing covers both runs: neither the missing directory nor the failed write may leave a
  // temporary beside the old picture.
  EXPECT_EQ(Entries(), std::set<std::string>{"old.png"});
}
