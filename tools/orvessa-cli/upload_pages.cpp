#include "tools/orvessa-cli/upload_pages.h"

#include <filesystem>
#include <system_error>

#include "sim/unpack_frame.h"
#include "tools/orvessa-cli/cli.h"
#include "tools/orvessa-cli/page_image.h"

namespace {

constexpr int kScale = 4;

void WritePng(const std::filesystem::path& path, const std::vector<TPageCanvas>& pages) {
  const auto png = EncodePng(PagesSideBySide(pages, kScale));
  WriteFileAtomically(path.string(), png.data(), png.size());
}

}  // namespace

void WriteUploadPages(const TDecodedUpload& upload, const std::string& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) throw ERunError("cannot make " + dir + ": " + error.message());
  std::vector<TPageCanvas> week;
  for (const TPanelFrame& frame : upload.frames) {
    week.push_back(UnpackFrame(frame));
    WritePng(std::filesystem::path(dir) / ("day-" + std::to_string(week.size()) + ".png"), {week.back()});
  }
  WritePng(std::filesystem::path(dir) / "week.png", week);
}
