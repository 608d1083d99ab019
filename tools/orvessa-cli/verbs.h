#pragma once

#include <span>

#include "tools/orvessa-cli/cli_args.h"

// The verbs, each declared beside the function that runs it.
extern const TVerb kRenderVerb;
extern const TVerb kFramesVerb;
extern const TVerb kStreamVerb;
extern const TVerb kSendVerb;
extern const TVerb kShowVerb;
extern const TVerb kStatusVerb;
extern const TVerb kSetVerb;
extern const TVerb kExportVerb;
extern const TVerb kImportVerb;
extern const TVerb kRotaVerb;
extern const TVerb kDecodeVerb;
extern const TVerb kPanelVerb;
extern const TVerb kServeVerb;

// All of them, in the order `help` lists them.
std::span<const TVerb* const> Verbs();
