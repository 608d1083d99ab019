#include "tools/orvessa-cli/csv_args.h"

#include <cstdio>

TCsvEncoding EncodingNamed(const std::string& name) {
  return name == "gbk" ? TCsvEncoding::Gbk : TCsvEncoding::Utf8;
}

void NameLosses(std::string_view verb, const std::vector<TCsvLoss>& losses) {
  for (const TCsvLoss& loss : losses)
    std::fprintf(stderr, "orvessa-cli %.*s: %s line %d %s\n", static_cast<int>(verb.size()), verb.data(),
                 kDayTabCaptions[loss.day - 1], loss.line, loss.why.c_str());
}
