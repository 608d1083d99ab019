#pragma once

#include <vector>

#include "panel/page_canvas.h"
#include "tools/orvessa-cli/png_file.h"

// Pages side by side, left to right, each pixel enlarged to scale x scale.
TRgbImage PagesSideBySide(const std::vector<TPageCanvas>& pages, int scale);
