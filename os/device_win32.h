#pragma once

#include <string>

#include "os/win32_api.h"

// What the serial line opens. Reading, writing and setting up the open
// device stay with its owner.

// The communications device `device` ("com1", "\\.\COM12") opened for
// reading and writing, exclusively (no other handle, of this program or
// another, while it is open) and overlapped: each read or write gives an
// OVERLAPPED to wait on, so that a wait can end for another reason too.
// INVALID_HANDLE_VALUE, with GetLastError() set, when it cannot be.
HANDLE OpenDeviceExclusive(const std::string& device);

// Closes what OpenDeviceExclusive opened; what CloseHandle returns.
BOOL CloseDeviceHandle(HANDLE device);
