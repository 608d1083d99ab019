/*
 * Widens a path by measuring first and filling second; an empty or unconvertible one comes back
 * empty.
 */
#include "text/ansi_path_win32.h"

#include <windows.h>

std::wstring WidenAnsiPath(const std::string& path) {
  const int size = ::MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring out(size, L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), out.data(), size);
  return out;
}
