#pragma once

#include "os/win32_api.h"

#include <string>

// The system's own words for a Windows error number, without the ".\r\n"
// they end in (the error box adds its full stop); "error N" when it has none.
std::string WindowsErrorText(DWORD error);
