/*
 * Folds Windows errors that mean the same to a user into one code and keeps the system's own text
 * beside it.
 */
#include "os/io_error_win32.h"

#include "os/windows_error_text_win32.h"

int InOutCodeFromWindowsError(DWORD error) {
  switch (error) {
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return EInOutError::kInvalidFilename;
    case ERROR_WRITE_PROTECT:
      return EInOutError::kAccessDenied;
    case ERROR_HANDLE_DISK_FULL:
      return EInOutError::kDiskFull;
    default:
      // ERROR_SHARING_VIOLATION, 32, is kSharingViolation as it stands.
      return static_cast<int>(error);
  }
}

EInOutError InOutErrorFromWindowsError(DWORD error) {
  return EInOutError(InOutCodeFromWindowsError(error), WindowsErrorText(error));
}
