/*
 * Rounds the scaled rectangle to whole pixels, then shifts left and top independently; width and
 * height stay as scaled.
 */
#include "app/presenter/window_placement.h"

#include <algorithm>
#include <cmath>

namespace {

int Scaled(int pixels, double scale) { return static_cast<int>(std::lround(pixels * scale)); }

// The start of a span `length` long, from `start`, moved into [from, from + room).
int MoveInto(int start, int length, int from, int room) {
  // A span 300 long from 900 in [0, 1000) moves to 700; one 1200 long would get -200, which the
  // outer max brings back to 0.
  return std::max(from, std::min(start, from + room - length));
}

}  // namespace

TControlRect PlaceWindow(const TControlRect& designed, double scale, const TControlRect& workArea) {
  TControlRect placed{Scaled(designed.left, scale), Scaled(designed.top, scale),
                      Scaled(designed.width, scale), Scaled(designed.height, scale)};
  placed.left = MoveInto(placed.left, placed.width, workArea.left, workArea.width);
  placed.top = MoveInto(placed.top, placed.height, workArea.top, workArea.height);
  return placed;
}
