#include <cerrno>
#include <cstdio>
#include <cstring>

#include "sim/upload_decoder.h"
#include "tools/orvessa-cli/cli.h"
#include "tools/orvessa-cli/upload_pages.h"
#include "tools/orvessa-cli/verbs.h"

namespace {

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw ERunError("cannot read " + path + ": " + std::strerror(errno));
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  const int err = errno;
  const bool failed = std::ferror(f);
  std::fclose(f);
  if (failed) throw ERunError("cannot read " + path + ": " + std::strerror(err));
  return bytes;
}

}  // namespace

int RunDecode(const std::vector<std::string>& argv) {
  const TCliArgs args(argv, {"out"}, {}, 1);
  if (args.Positional().empty()) throw EUsageError("the FILE of an upload is required");
  const std::string& file = args.Positional()[0];
  const TUploadDecoding decoding = DecodeUpload(ReadWholeFile(file));
  if (!decoding.upload) throw ERunError(file + ": " + decoding.fault);
  std::printf("%s\n", PanelClockInWords(decoding.upload->clock).c_str());
  std::fflush(stdout);
  if (args.Has("out")) WriteUploadPages(*decoding.upload, args.Value("out"));
  return 0;
}
