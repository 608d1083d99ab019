#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/orvessa-cli/cli_args.h"
#include "text/message_text.h"
#include "roster/exchange/csv_cells.h"
#include "roster/exchange/roster_csv.h"

// What the verbs that write or read a spreadsheet file share.

inline const std::string kCsvEncodings[] = {"utf-8", "gbk"};

// --encoding of a verb that writes one.
inline const TOption kWriteEncodingOption = {
    .name = "encoding",
    .argument = "NAME",
    .help = TrLater("the file's encoding; UTF-8 comes with a byte-order mark"),
    .byDefault = "utf-8",
    .choices = kCsvEncodings};

// One of kCsvEncodings.
TCsvEncoding EncodingNamed(const std::string& name);

// Names on stderr, after "orvessa-cli VERB: ", each line a written file does
// not give back as it is; the file is written all the same.
void NameLosses(std::string_view verb, const std::vector<TCsvLoss>& losses);
