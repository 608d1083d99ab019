#pragma once

#include "os/win32_api.h"

// Registers a window class of this module with the arrow cursor, the
// program's icon (resource 1; none in a program without it) and
// `background` (nullptr: the window paints its own). Registering the same
// name again does nothing. Throws std::runtime_error when it fails.
void RegisterWindowClass(const wchar_t* name, WNDPROC procedure, HBRUSH background);
