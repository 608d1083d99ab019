// The small rules every view shares: error box text, speed completion and
// the text a keystroke makes, the spin control's position, the window's
// place on the screen, how far a caption is narrowed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/presenter/caption_fit.h"
#include "app/presenter/entry_completion.h"
#include "app/presenter/error_box_text.h"
#include "app/presenter/spin_position.h"
#include "app/presenter/window_placement.h"

namespace {

TEST(ErrorBoxText, AddsAFullStopAfterWhatSortsAfterIt) {
  const struct {
    std::string message, shown;
  } cases[] = {
      {"Invalid numeric input", "Invalid numeric input."},
      {"I/O error 32", "I/O error 32."},
      {"'x' is '", "'x' is '"},
      {"Done.", "Done."},
      {"a-", "a-"},               // the byte before the stop
      {"a/", "a/."},              // just after it
      {"\xce\xf3", "\xce\xf3."},  // "误": its second byte is above 0x7F
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorBoxText(c.message), c.shown) << c.message;
}

// Messages are UTF-8, as the system's words come in a UTF-8 locale; GBK
// bytes there (which no message should hold) are not taken for characters.
TEST(ErrorBoxFor, TheApplicationTitleOverTheUtf8MessageInUtf16) {
  const struct {
    std::string message;
    std::u16string text;
  } cases[] = {
      {"Cannot write to com1: 输入/输出错误", u"Cannot write to com1: 输入/输出错误."},
      {"I/O error: Aucun périphérique", u"I/O error: Aucun périphérique."},
      {"'\xbe\xc5' is GBK", u"'\uFFFD\uFFFD' is GBK."},
  };
  for (const auto& c : cases) {
    const TErrorBoxContent box = ErrorBoxFor(c.message);
    EXPECT_EQ(box.caption, u"Orvessa");
    EXPECT_EQ(box.text, c.text) << c.message;
  }
}

TEST(TypedText, TheSelectionReplacedByWhatWasTyped) {
  const struct {
    std::u16string text;
    int selectionStart, selectionEnd;
    std::u16string typed, made;
  } cases[] = {
      {u"57600", 0, 5, u"1", u"1"},  // all selected
      {u"1", 1, 1, u"1", u"11"},     // the caret at the end
      {u"115200", 2, 6, u"5", u"115"}, {u"9600", 0, 0, u"1", u"19600"},
      {u"ab", 5, 9, u"c", u"abc"},  // past the end: at the end
      {u"abc", 2, 1, u"x", u"abxc"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TypedText(c.text, c.selectionStart, c.selectionEnd, c.typed), c.made)
        << std::string(c.text.begin(), c.text.end()) << " " << c.selectionStart << ".." << c.selectionEnd;
}

TEST(CompleteEntry, FirstEntryTheTypedTextBegins) {
  const std::vector<std::u16string> speeds = {u"57600", u"115200"};
  const std::vector<std::u16string> words = {u"Alpha", u"alpine", u"Beta", u"ＡＢＣ"};
  const struct {
    const std::vector<std::u16string>& entries;
    std::u16string typed;
    int entry;
    std::u16string text;
    int highlightStart, highlightLength;
  } cases[] = {
      {speeds, u"1", 1, u"115200", 1, 5},
      {speeds, u"57600", 0, u"57600", 5, 0},
      {speeds, u"576000", -1, u"576000", 6, 0},
      {speeds, u"9600", -1, u"9600", 4, 0},
      {speeds, u"", -1, u"", 0, 0},
      {words, u"aLP", 0, u"aLPha", 3, 2},  // the case kept as typed
      {words, u"alpi", 1, u"alpine", 4, 2},
      {words, u"b", 2, u"beta", 1, 3},
      {words, u"ａｂ", 3, u"ａｂＣ", 2, 1},  // full-width letters
  };
  for (const auto& c : cases) {
    const TEntryCompletion got = CompleteEntry(c.typed, c.entries);
    const std::string row(c.typed.begin(), c.typed.end());
    EXPECT_EQ(got.entry, c.entry) << row;
    EXPECT_EQ(got.text, c.text) << row;
    EXPECT_EQ(got.highlightStart, c.highlightStart) << row;
    EXPECT_EQ(got.highlightLength, c.highlightLength) << row;
  }
}

TEST(SpinPosition, TheBuddysNumberWhenInRangeOtherwiseThePositionHeld) {
  // The control held 4; its range is 1..9.
  const struct {
    std::u16string text;
    int position;
  } cases[] = {
      {u"7", 7},
      {u"1", 1},
      {u" +9 ", 9},
      {u"10", 4},
      {u"0", 4},
      {u"-3", 4},
      {u"com", 4},
      {u"5x", 4},
      {u"", 4},
      {u"-", 4},
      {u"99999999999999999999999", 4},  // too long for any integer
      {u"５", 4},                       // a full-width digit
      {u"\t3\r", 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SpinPosition(c.text, 4, 1, 9), c.position) << std::string(c.text.begin(), c.text.end());
  EXPECT_EQ(SpinPosition(u"-2147483648", 0, -2147483647 - 1, 0), -2147483647 - 1);
  EXPECT_EQ(SpinPosition(u"-2147483649", 0, -2147483647 - 1, 0), 0);
}

TEST(PlaceWindow, ScaledThenMovedJustEnoughToLieInTheWorkArea) {
  const TControlRect designed = {302, 275, 455, 282};
  const struct {
    const char* what;
    double scale;
    TControlRect workArea, placed;
  } cases[] = {
      {"1x stays", 1.0, {0, 0, 1280, 1024}, {302, 275, 455, 282}},
      {"1x, task bar above", 1.0, {0, 40, 1280, 984}, {302, 275, 455, 282}},
      {"2x: right and bottom edges on the screen's", 2.0, {0, 0, 1280, 1024}, {370, 460, 910, 564}},
      {"2x, task bar below", 2.0, {0, 0, 1024, 728}, {114, 164, 910, 564}},
      {"1.25x fits when scaled, rounded", 1.25, {0, 0, 1280, 1024}, {378, 344, 569, 353}},
      {"1.5x, only the bottom moves", 1.5, {0, 0, 1280, 768}, {453, 345, 683, 423}},
      {"wider than the work area: its left edge", 2.0, {0, 0, 800, 600}, {0, 36, 910, 564}},
      {"1x, work area of another screen", 1.0, {1280, 0, 1920, 1080}, {1280, 275, 455, 282}},
      {"1x, task bar on the left of a small screen", 1.0, {360, 0, 440, 300}, {360, 18, 455, 282}},
  };
  for (const auto& c : cases) {
    const TControlRect placed = PlaceWindow(designed, c.scale, c.workArea);
    EXPECT_EQ(placed.left, c.placed.left) << c.what;
    EXPECT_EQ(placed.top, c.placed.top) << c.what;
    EXPECT_EQ(placed.width, c.placed.width) << c.what;
    EXPECT_EQ(placed.height, c.placed.height) << c.what;
  }
}

TEST(CaptionStretch, TheWidestPercentageThatFitsTheRoom) {
  // "COM" 21 pixels wide at 100 percent, in whole pixels as a face measures.
  const auto com = [](int percent) { return (21 * percent + 50) / 100; };
  const struct {
    int room, percent;
  } cases[] = {
      {21, 100},  // fits as it is
      {40, 100},
      {20, 97},  // 20.37 at 97 rounds to 20; 20.58 at 98 to 21
      {18, 88},  // SimSun's width for three letters: 18.48 at 88
      {11, 54},
      {10, kNarrowestCaption},  // no narrower than that, fitting or not
      {0, kNarrowestCaption},
  };
  for (const auto& c : cases) EXPECT_EQ(CaptionStretch(c.room, com), c.percent) << c.room;
  // A face that measures no narrower at all stays as it is down to the narrowest.
  EXPECT_EQ(CaptionStretch(18, [](int) { return 21; }), kNarrowestCaption);
}

}  // namespace
