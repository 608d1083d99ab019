#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An RGB picture, 3 bytes per pixel, row 0 first.
struct TRgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// The PNG encoding of an image.
std::vector<std::uint8_t> EncodePng(const TRgbImage& image);
