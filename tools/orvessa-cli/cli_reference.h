#pragma once

#include <span>
#include <string>

#include "tools/orvessa-cli/cli_args.h"

// What the build makes from the verbs' declaration for the package.

// A bash completion script defining _orvessa_cli for `complete -F`: the
// verbs and help, --version and --help first; then the verb's options,
// each value as declared (files, devices under /dev/, choices, nothing for
// numbers and times); the verbs after help; files for operands.
std::string BashCompletion(std::span<const TVerb* const> verbs);

// The manual page's entries of the verbs in roff: for each, a tagged
// paragraph of its usage line and summary, its entries indented below it.
std::string ManualVerbs(std::span<const TVerb* const> verbs);
