/*
 * Throws samples of the tool's errors from a table and checks the exit status ExitStatusOf gives
 * for each: 2 for a usage error, 128 plus the signal's number for a stop, 1 for the others.
 */
#include "tools/orvessa-cli/exit_status.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <new>

#include "link/link_error.h"
#include "link/speed_text.h"
#include "os/file_lock.h"
#include "os/io_error.h"
#include "os/stop_signals.h"
#include "panel/page_font_error.h"
#include "roster/exchange/csv_table.h"
#include "roster/line_cap.h"
#include "tools/orvessa-cli/cli.h"

namespace {

// The tool's column of docs/errors.md, one row per kind that reaches main.
TEST(ExitStatus, EachKindOfErrorEndsTheToolWithItsStatus) {
  struct Case {
    const char* kind;
    // A function rather than a stored exception, so that each throw happens inside the loop's try
    // and keeps its own type.
    std::function<void()> raise;
    int status;
  };
  // SIGINT is 2 and SIGTERM 15, so the stops expect 130 and 143. The ERosterLineTooLong row relies
  // on CheckRosterLine to throw, given 65536 characters.
  const Case cases[] = {
      {"EUsageError", [] { throw EUsageError("--day: 8 is not in 1..7"); }, 2},
      {"EStopped SIGINT", [] { throw EStopped(SIGINT); }, 128 + SIGINT},
      {"EStopped SIGTERM", [] { throw EStopped(SIGTERM, "interrupted by SIGTERM after 4096 bytes"); },
       128 + SIGTERM},
      {"ERunError", [] { throw ERunError("cannot read zb.ini: no such file"); }, 1},
      {"EInOutError", [] { throw EInOutError(EInOutError::kUnmapped, "Is a directory"); }, 1},
      {"EFileLockTimeout",
       [] { throw EFileLockTimeout("zb.ini", "zb.ini.lock", std::chrono::milliseconds(5000)); }, 1},
      {"EConvertError", [] { throw EConvertError("'x' is not a valid integer value"); }, 1},
      {"ELinkError", [] { throw ELinkError("Cannot write to com1: Input/output error"); }, 1},
      {"EPageFontError", [] { throw EPageFontError("no page font"); }, 1},
      {"ECsvError", [] { throw ECsvError(2, 3, "a quote inside an unquoted field"); }, 1},
      {"ERosterLineTooLong", [] { CheckRosterLine(std::string(1 << 16, 'x')); }, 1},
      {"std::bad_alloc", [] { throw std::bad_alloc(); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    try {
      c.raise();
      ADD_FAILURE() << "nothing thrown";
    } catch (const std::exception& e) {
      // Caught by reference, so e is still the type thrown and the kinds can be told apart.
      EXPECT_EQ(ExitStatusOf(e), c.status);
    }
  }
}

}  // namespace
