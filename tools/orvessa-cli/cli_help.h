#pragma once

#include <span>
#include <string>
#include <string_view>

#include "tools/orvessa-cli/cli_args.h"

// How the pieces of a usage line are written: plain for the terminal,
// with font changes for the manual page.
struct TUsageStyle {
  std::string (*option)(std::string_view name);  // "--ini"
  std::string (*value)(std::string_view value);  // "PATH", "1..7", "57600"
  std::string (*mark)(std::string_view mark);    // "[", "]", "|"
};
extern const TUsageStyle kPlainUsage;

// "render [--ini PATH] [--day 1..7] [--scale N] --out FILE.png": the verb
// and its entries, optional ones in brackets, those given together in one
// pair; a fixed range as "1..7" and choices as "a|b".
std::string UsageLine(const TVerb& verb, const TUsageStyle& style = kPlainUsage);

// The help's name for an entry: "--scale N", "--quiet", "FILE".
std::string OptionTitle(const TOption& option, const TUsageStyle& style = kPlainUsage);

// The entry's help with what the parser holds it to:
// "each panel pixel N x N (1 to 9; 1 to 56 with --day; default 1)".
std::string OptionHelp(const TOption& option);

// `orvessa-cli help`: "usage:", one line a verb, then help and --version.
std::string UsageText(std::span<const TVerb* const> verbs);

// `orvessa-cli help VERB`: its usage line, what it does, a line an entry.
std::string VerbHelp(const TVerb& verb);
