/*
 * Collects pointers to the verbs' definitions in one static array, so the span from Verbs stays
 * valid throughout the run.
 */
#include "tools/orvessa-cli/verbs.h"

namespace {

const TVerb* const kVerbs[] = {&kRenderVerb, &kFramesVerb, &kStreamVerb, &kSendVerb,   &kStatusVerb,
                               &kShowVerb,   &kSetVerb,    &kExportVerb, &kImportVerb, &kRotaVerb,
                               &kDecodeVerb, &kPanelVerb,  &kServeVerb};

}  // namespace

std::span<const TVerb* const> Verbs() { return kVerbs; }
