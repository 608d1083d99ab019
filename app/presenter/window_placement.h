#pragma once

#include "app/presenter/form1_layout.h"

// Where a window designed at `designed` (its outer frame on the screen, at
// kDesignDpi) lies once scaled by `scale` on a screen whose work area (the
// screen less the task bar) is `workArea`: place and size scaled alike, then
// moved just enough that the whole window lies within the work area. A
// window wider or higher than the work area keeps its left or top edge on
// the work area's. At scale 1 a window that fits stays where it was designed.
TControlRect PlaceWindow(const TControlRect& designed, double scale, const TControlRect& workArea);
