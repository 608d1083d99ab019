/*
 * Sends Windows error numbers through InOutCodeFromWindowsError and the EInOutError constructor in
 * turn, comparing only the final message, so a mistake in either step shows.
 */
#include "os/io_error_win32.h"

#include <gtest/gtest.h>

TEST(InOutError, WindowsErrorNumbersReadAsOnPosix) {
  struct Case {
    DWORD error;
    const char* message;
  };
  // ERROR_HANDLE_DISK_FULL must come out as 112, the number of ERROR_DISK_FULL, and not as its
  // own.
  for (const Case c :
       {Case{ERROR_FILE_NOT_FOUND, "File not found"}, Case{ERROR_PATH_NOT_FOUND, "Invalid filename"},
        Case{ERROR_INVALID_NAME, "Invalid filename"}, Case{ERROR_FILENAME_EXCED_RANGE, "Invalid filename"},
        Case{ERROR_DIRECTORY, "Invalid filename"}, Case{ERROR_TOO_MANY_OPEN_FILES, "Too many open files"},
        Case{ERROR_ACCESS_DENIED, "File access denied"}, Case{ERROR_WRITE_PROTECT, "File access denied"},
        Case{ERROR_DISK_FULL, "I/O error 112"}, Case{ERROR_HANDLE_DISK_FULL, "I/O error 112"},
        Case{ERROR_SHARING_VIOLATION, "I/O error 32"}}) {
    EXPECT_STREQ(EInOutError(InOutCodeFromWindowsError(c.error)).what(), c.message) << c.error;
  }
}
