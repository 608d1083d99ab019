/*
 * Turns a captured upload file into one line of text, its clock in words, and with --out into PNG
 * pages as well. RunDecode leaves its built inputs alone: all it works on comes from the FILE
 * argument.
 */
#include <cstdio>

#include "link/upload.h"

#include "sim/upload_decoder.h"
#include "tools/orvessa-cli/cli.h"
#include "text/message_text.h"
#include "tools/orvessa-cli/console_text.h"
#include "tools/orvessa-cli/upload_pages.h"
#include "tools/orvessa-cli/verbs.h"

namespace {

int RunDecode(const TCliArgs& args, TVerbInputs&) {
  const std::string& file = args.Positional()[0];
  // One byte beyond an upload is enough to tell a file that is too long.
  const std::string bytes = ReadFileAtMost(file, kUploadStreamSize + 1);
  const TUploadDecoding decoding = DecodeUpload(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  // The fault text takes the upload's place when decoding fails, so such a capture ends here with
  // nothing printed and no folder made.
  if (!decoding.upload) throw ERunError(Tr("%s: %s", {InputName(file), decoding.fault}));
  WriteText(stdout, PanelClockInWords(decoding.upload->clock) + "\n");
  // Pushed out before the pages are written, so the clock is already shown if WriteUploadPages
  // throws.
  std::fflush(stdout);
  if (args.Has("out")) WriteUploadPages(*decoding.upload, args.Value("out"));
  return 0;
}

constexpr TOption kOptions[] = {
    {.argument = "FILE",
     .help = TrLater("a captured upload"),
     .completion = TCompletion::Files,
     .required = true},
    {.name = "out",
     .argument = "DIR",
     .help = TrLater("write the pages there as PNG files"),
     .completion = TCompletion::Files},
};

}  // namespace

const TVerb kDecodeVerb = {"decode", RunDecode,
                           TrLater("Turns a captured upload back into its clock and seven pages."), kOptions};
