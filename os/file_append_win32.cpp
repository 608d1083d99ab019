/*
 * Appends a line by reading the file's last byte, writing the line, with a break before it if
 * needed, in one call, and flushing the file.
 */
#include "os/file_append.h"

#include <memory>
#include <string>

#include "os/io_error_win32.h"
#include "os/win32_api.h"
#include "text/wide_path_win32.h"

void AppendLineToFile(const std::string& path, std::string_view line) {
  // FILE_APPEND_DATA without FILE_WRITE_DATA: every write goes to the end,
  // after any other writer's.
  const HANDLE h = ::CreateFileW(WidePath(path).c_str(), FILE_APPEND_DATA | GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw InOutErrorFromWindowsError(::GetLastError());
  // Closes the handle on each way out. The throws below read GetLastError() before this runs, so
  // closing cannot change the reason.
  const std::unique_ptr<void, decltype(&::CloseHandle)> closer(h, ::CloseHandle);
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(h, &size)) throw InOutErrorFromWindowsError(::GetLastError());
  bool torn = false;
  if (size.QuadPart > 0) {
    OVERLAPPED at{};
    // The last byte's 64-bit position goes in as two halves: a size of 4294967297 gives Offset 0
    // and OffsetHigh 1.
    at.Offset = static_cast<DWORD>((size.QuadPart - 1) & 0xffffffff);
    at.OffsetHigh = static_cast<DWORD>((size.QuadPart - 1) >> 32);
    char last = 0;
    DWORD got = 0;
    if (!::ReadFile(h, &last, 1, &got, &at) || got != 1) throw InOutErrorFromWindowsError(::GetLastError());
    torn = last != '\n';
  }
  // An empty file leaves `torn` false, so its first line gets no break before it.
  std::string bytes(torn ? 1 : 0, '\n');
  bytes.append(line.data(), line.size());
  DWORD written = 0;
  if (!::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size())
    throw InOutErrorFromWindowsError(::GetLastError());
  if (!::FlushFileBuffers(h)) throw InOutErrorFromWindowsError(::GetLastError());
}
