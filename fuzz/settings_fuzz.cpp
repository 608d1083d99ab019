// Feeds any bytes to the settings reader: it must never crash or read out of
// bounds, fail only with "Invalid numeric input", and whatever it loaded
// must, once saved, load back equal and save to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "os/io_error.h"
#include "roster/settings_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TDutyRoster roster;
  TLinkSettings link;
  try {
    ParseSettings(std::string_view(reinterpret_cast<const char*>(data), size), roster, link);
  } catch (const EInOutError& e) {
    if (e.Code() != EInOutError::kInvalidNumericInput) std::abort();
  }
  if (link.PortNumber() < TLinkSettings::kMinPort || link.PortNumber() > TLinkSettings::kMaxPort)
    std::abort();

  const std::string saved = FormatSettings(roster, link);
  TDutyRoster reloadedRoster;
  TLinkSettings reloadedLink;
  ParseSettings(saved, reloadedRoster, reloadedLink);  // a throw here ends the run too
  if (!(reloadedRoster == roster) || !(reloadedLink == link)) std::abort();
  if (FormatSettings(reloadedRoster, reloadedLink) != saved) std::abort();
  return 0;
}
