#pragma once

#include <functional>

// A caption is narrowed, not cut, when the window's face is wider than the
// one the window was designed with (SimSun): the label keeps its designed
// place and size, and the caption's font is drawn narrower.
inline constexpr int kNarrowestCaption = 50;  // percent of the face's width

// The widest the caption may be drawn, in percent of its face's width
// (kNarrowestCaption..100), for it to fit `room` pixels: the largest
// percentage at which `widthAt` measures it no wider than the room; the
// narrowest when none is.
int CaptionStretch(int room, const std::function<int(int percent)>& widthAt);
