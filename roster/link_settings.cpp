/*
 * Clamps the port (12 becomes 9) and changes speed choice and text together, so selecting an entry
 * never leaves them disagreeing.
 */
#include "roster/link_settings.h"

#include <algorithm>

const std::array<std::string, 2> TLinkSettings::kSpeedList = {"57600", "115200"};

void TLinkSettings::SetPortNumber(int value) { portNumber_ = std::clamp(value, kMinPort, kMaxPort); }

void TLinkSettings::SelectSpeed(int index) {
  if (index >= 0 && index < static_cast<int>(kSpeedList.size())) {
    speedChoice_ = index;
    speedText_ = kSpeedList[index];
  } else {
    speedChoice_ = kNoChoice;
    speedText_.clear();
  }
}
