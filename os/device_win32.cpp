/*
 * Opens and closes a device through Win32 handles.
 */
#include "os/device_win32.h"

HANDLE OpenDeviceExclusive(const std::string& device) {
  // The share mode of 0 is what makes the open exclusive.
  return ::CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_SYSTEM, nullptr);
}

BOOL CloseDeviceHandle(HANDLE device) { return ::CloseHandle(device); }
