/*
 * Writes to a file the bytes that UploadStream builds from the week's roster, the panel's canvas
 * and the clock, without sending them to a panel. RunStream builds none of these inputs itself: it
 * counts on `in` being filled for kNeedsWeekPages before it runs.
 */
#include "link/upload.h"
#include "tools/orvessa-cli/cli.h"
#include "text/message_text.h"
#include "tools/orvessa-cli/rota_args.h"
#include "tools/orvessa-cli/verb_inputs.h"
#include "tools/orvessa-cli/verbs.h"

namespace {

int RunStream(const TCliArgs& args, TVerbInputs& in) {
  const std::vector<std::uint8_t> bytes = UploadStream(in.week.roster, in.panel.canvas, in.clock);
  WriteOutputFile(args.Value("out"), bytes.data(), bytes.size());
  return 0;
}

constexpr TOption kOptions[] = {
    kIniInputOption,
    kRotaOption,
    AtOption(TrLater("the clock the upload sets, local time (default now)")),
    FileOption("out", "FILE", TrLater("the file to write")),
};

}  // namespace

const TVerb kStreamVerb = {"stream", RunStream,
                           TrLater("Writes the bytes of one upload, without its pauses: 16,136 bytes."),
                           kOptions, kNeedsWeekPages};
