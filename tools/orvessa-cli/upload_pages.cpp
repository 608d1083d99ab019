#include "tools/orvessa-cli/upload_pages.h"

#include <filesystem>
#include <system_error>

#include "sim/unpack_frame.h"
#include "text/message_text.h"
#include "tools/orvessa-cli/cli.h"
#include "panel/page_image.h"

namespace {

constexpr int kScale = 4;

// The folder and file names are UTF-8, which a path made of a plain string
// would take for the ANSI code page on Windows.
std::filesystem::path Utf8Path(const std::string& utf8) { return std::u8string(utf8.begin(), utf8.end()); }

void WritePng(const std::string& dir, const std::string& name, const std::vector<TPageCanvas>& pages) {
  const auto png = EncodePng(PagesSideBySide(pages, kScale));
  const std::u8string path = (Utf8Path(dir) / Utf8Path(name)).u8string();
  WriteOutputFile(std::string(path.begin(), path.end()), png.data(), png.size());
}

}  // namespace

void WriteUploadPages(const TDecodedUpload& upload, const std::string& dir) {
  std::error_code error;
  std::filesystem::create_directories(Utf8Path(dir), error);
  if (error) throw ERunError(Tr("cannot make %s: %s", {dir, error.message()}));
  std::vector<TPageCanvas> week;
  for (const TPanelFrame& frame : upload.frames) {
    week.push_back(UnpackFrame(frame));
    WritePng(dir, "day-" + std::to_string(week.size()) + ".png", {week.back()});
  }
  WritePng(dir, "week.png", week);
}
