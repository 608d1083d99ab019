/*
 * Encodes an image to PNG in memory: libpng hands its output piece by piece to a callback, which
 * appends it to the vector that EncodePng returns.
 */
#include <png.h>

#include <stdexcept>

#include "panel/png_file.h"
#include "text/message_text.h"

namespace {

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const TRgbImage& image) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Also taken when png itself is null, which png_destroy_write_struct accepts.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error(Tr("cannot start libpng"));
  }
  // With no error handler given above, libpng reports a failure by jumping back here, so this must
  // come before the calls below.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error(Tr("PNG encoding failed"));
  }
  png_set_write_fn(png, &out, AppendToVector, nullptr);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y)
    png_write_row(png, image.rgb.data() + static_cast<std::size_t>(y) * image.width * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}
