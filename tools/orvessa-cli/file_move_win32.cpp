/*
 * Moves a file over another through the Windows API and translates a failure into errno.
 */
#include "tools/orvessa-cli/file_move.h"

#include <windows.h>

#include <cerrno>

#include "text/ansi_path_win32.h"

namespace {

int ErrnoFromWindowsError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    // Codes not listed still set errno, so no older value is left standing.
    default: return EIO;
  }
}

}  // namespace

bool MoveFileOver(const std::string& from, const std::string& to) {
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails, as EXDEV, instead of turning
  // into a copy.
  if (::MoveFileExW(WidenAnsiPath(from).c_str(), WidenAnsiPath(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  errno = ErrnoFromWindowsError(::GetLastError());
  return false;
}
