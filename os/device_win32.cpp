/*
 * Opens a device through an exclusive handle, closes it, and reduces a device's names to one
 * spelling.
 */
#include "os/device_win32.h"

#include <string_view>

#include "os/device_identity.h"

HANDLE OpenDeviceExclusive(const std::string& device) {
  // The share mode 0 makes the handle exclusive: another open fails until this one is closed.
  return ::CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_SYSTEM | FILE_FLAG_OVERLAPPED, nullptr);
}

BOOL CloseDeviceHandle(HANDLE device) { return ::CloseHandle(device); }

std::string DeviceIdentity(const std::string& device) {
  // Device names are not case-sensitive; "COM5" opens as "\\.\COM5".
  constexpr std::string_view kNamespace = "\\\\.\\";
  // "\\.\com5" loses its first four characters, then becomes "COM5".
  std::string name = device.starts_with(kNamespace) ? device.substr(kNamespace.size()) : device;
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}
