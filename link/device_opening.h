#pragma once

#include <chrono>
#include <string>

#include "link/serial_port.h"

// The line `device` names: a network serial server for "rfc2217://HOST:PORT"
// (OpenRfc2217Device, waiting `parityPause` before each parity change),
// otherwise the terminal device at that path (OpenPanelDevice). Either way
// the port is named `device`; a failure to open is the opening's, not thrown.
TPortOpening OpenDeviceOrServer(const std::string& device, std::chrono::milliseconds parityPause);
