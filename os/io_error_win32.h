#pragma once

#include "os/io_error.h"
#include "os/win32_api.h"

// The error code for a Windows error number, so that a failure reads as it
// does on POSIX: the numbers 2 to 5 and 112 are the codes already (file and
// path not found, too many open files, access denied, disk full);
// ERROR_INVALID_NAME, ERROR_FILENAME_EXCED_RANGE and ERROR_DIRECTORY 3;
// ERROR_WRITE_PROTECT 5; ERROR_HANDLE_DISK_FULL 112; any other is its own code.
int InOutCodeFromWindowsError(DWORD error);

// EInOutError for a failed call that left `error`, with the system's text.
EInOutError InOutErrorFromWindowsError(DWORD error);
