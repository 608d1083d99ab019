/*
 * Composes the whole upload stream for the week and writes only its closing part, the seven
 * frames. The week, canvas and clock are built beforehand through kNeedsWeekPages, so RunFrames
 * reads no settings or rota itself.
 */
#include "link/upload.h"
#include "panel/panel_frame.h"
#include "tools/orvessa-cli/cli.h"
#include "text/message_text.h"
#include "tools/orvessa-cli/rota_args.h"
#include "tools/orvessa-cli/verb_inputs.h"
#include "tools/orvessa-cli/verbs.h"

namespace {

int RunFrames(const TCliArgs& args, TVerbInputs& in) {
  // The frames close the upload, after its address character and clock header.
  const std::vector<std::uint8_t> stream = UploadStream(in.week.roster, in.panel.canvas, in.clock);
  // Seven frames of 2,304 bytes make 16,128; counting back from the stream's end needs no
  // knowledge of the header's length.
  const std::size_t frames = TDutyRoster::kDays * sizeof(TPanelFrame);
  WriteOutputFile(args.Value("out"), stream.data() + stream.size() - frames, frames);
  return 0;
}

constexpr TOption kOptions[] = {
    kIniInputOption,
    kRotaOption,
    AtOption(TrLater("the clock the pages carry, local time (default now)")),
    FileOption("out", "FILE", TrLater("the file to write")),
};

}  // namespace

const TVerb kFramesVerb = {"frames", RunFrames,
                           TrLater("Writes the seven panel frames, Monday first: 16,128 bytes."), kOptions,
                           kNeedsWeekPages};
