#include "tools/orvessa-cli/argument_text.h"

#include "tools/orvessa-cli/roster_text.h"

std::string RosterLineFromArgument(const std::vector<std::string>& verbArgs, std::size_t index) {
  return RosterLineFromUtf8(verbArgs.at(index));
}
