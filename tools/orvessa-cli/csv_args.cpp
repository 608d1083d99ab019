/*
 * Turns an encoding option into its enum and prints a spreadsheet's losses, one line each.
 */
#include "tools/orvessa-cli/csv_args.h"

#include <cstdio>
#include <string>

#include "tools/orvessa-cli/console_text.h"
#include "text/message_text.h"

// Anything but "gbk" gives UTF-8, so a new entry in kCsvEncodings needs its own case.
TCsvEncoding EncodingNamed(const std::string& name) {
  return name == "gbk" ? TCsvEncoding::Gbk : TCsvEncoding::Utf8;
}

void NameLosses(std::string_view verb, const std::vector<TCsvLoss>& losses) {
  for (const TCsvLoss& loss : losses)
    WriteText(stderr,
              "orvessa-cli " + std::string(verb) + ": " +
                  Tr("%s line %s %s", {kDayTabCaptions[loss.day - 1], std::to_string(loss.line), loss.why}) +
                  "\n");
}
