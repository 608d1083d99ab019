#pragma once

#include "panel/page_canvas.h"
#include "panel/panel_frame.h"

// The page a frame shows: every pixel whose bit is 0 yellow, every other one
// black. For a page drawn in yellow on black, UnpackFrame(PackFrame(page))
// has the same pixels as the page. The canvas's drawing state is that of a
// new canvas (no font).
TPageCanvas UnpackFrame(const TPanelFrame& frame);
