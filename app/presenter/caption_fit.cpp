/*
 * Measures the caption from 100 percent downwards, one percent at a time, and stops at the first
 * width that fits.
 */
#include "app/presenter/caption_fit.h"

int CaptionStretch(int room, const std::function<int(int percent)>& widthAt) {
  for (int percent = 100; percent > kNarrowestCaption; --percent)
    if (widthAt(percent) <= room) return percent;
  return kNarrowestCaption;
}
