/*
 * Runs one table of errno values, each with a transfer direction, through InOutErrorFromErrno and
 * checks the code, message, system text and line of every result. Apart from code 0, rows that
 * share a code share a message, and only the system text still tells their causes apart. The last
 * check builds an error from a bare code, with no errno involved.
 */
#include "os/io_error_posix.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

TEST(InOutError, MessagesAndErrnoCodes) {
  constexpr auto kRead = TFileDirection::Read;
  constexpr auto kWrite = TFileDirection::Write;
  struct Case {
    int err;
    TFileDirection direction;
    int code;
    std::string message;
  };
  // EIO stands here in both directions because its code depends on the direction: 29 when writing,
  // 30 when reading.
  const Case cases[] = {
      {ENOENT, kRead, 2, "File not found"},
      {ENOTDIR, kRead, 3, "Invalid filename"},
      {ENAMETOOLONG, kWrite, 3, "Invalid filename"},
      {EMFILE, kRead, 4, "Too many open files"},
      {ENFILE, kWrite, 4, "Too many open files"},
      {EACCES, kWrite, 5, "File access denied"},
      {EPERM, kWrite, 5, "File access denied"},
      {EROFS, kWrite, 5, "File access denied"},
      {EISDIR, kWrite, 5, "File access denied"},
      // A disk fault is no permission problem.
      {EIO, kWrite, 29, "I/O error 29"},
      {EIO, kRead, 30, "I/O error 30"},
      {ETXTBSY, kWrite, 32, "I/O error 32"},
      {EBUSY, kWrite, 32, "I/O error 32"},
      {ENOSPC, kWrite, 112, "I/O error 112"},
      {EDQUOT, kWrite, 112, "I/O error 112"},
      {EFBIG, kWrite, 223, "I/O error 223"},
      {ELOOP, kRead, 1921, "I/O error 1921"},
      // No Windows code: the system's words, never a number of the table.
      {ENXIO, kWrite, 0, std::string("I/O error: ") + std::strerror(ENXIO)},
      {EBADMSG, kRead, 0, std::string("I/O error: ") + std::strerror(EBADMSG)},
  };
  for (const Case& c : cases) {
    const EInOutError e = InOutErrorFromErrno(c.err, c.direction);
    EXPECT_EQ(e.Code(), c.code) << c.err;
    EXPECT_EQ(e.what(), c.message) << c.err;
    // The system's own words are kept whichever code was chosen.
    EXPECT_EQ(e.SystemText(), std::strerror(c.err)) << c.err;
    EXPECT_EQ(e.Line(), 0) << c.err;
  }
  EXPECT_STREQ(EInOutError(106).what(), "Invalid numeric input");
}
