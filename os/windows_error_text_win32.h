#pragma once

#include "os/win32_api.h"

#include <string>

// The system's own words for a Windows error number, in UTF-8 from the wide
// text (the ANSI one would lose what the code page lacks), without the
// ".\r\n" they end in (the error box adds its full stop); "error N" when it
// has none.
std::string WindowsErrorText(DWORD error);
