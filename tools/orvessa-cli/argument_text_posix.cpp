#include "tools/orvessa-cli/argument_text.h"

#include "tools/orvessa-cli/roster_text.h"

// Arguments are bytes here, and terminals, desktops and scripts send UTF-8,
// the encoding the tool prints too. The locale is no guide: cron and a bare
// system give the C locale, which would make every Chinese argument invalid.
std::string RosterLineFromArgument(const std::vector<std::string>& verbArgs, std::size_t index) {
  return RosterLineFromUtf8(verbArgs.at(index));
}
