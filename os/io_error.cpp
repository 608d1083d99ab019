/*
 * Picks the fixed text users see for a code; a code with no text of its own shows its number
 * instead.
 */
#include "os/io_error.h"

namespace {

std::string InOutMessage(int code, const std::string& systemText) {
  switch (code) {
    case EInOutError::kUnmapped:
      return "I/O error: " + systemText;
    case EInOutError::kFileNotFound:
      return "File not found";
    case EInOutError::kInvalidFilename:
      return "Invalid filename";
    case EInOutError::kTooManyOpenFiles:
      return "Too many open files";
    case EInOutError::kAccessDenied:
      return "File access denied";
    case EInOutError::kInvalidNumericInput:
      return "Invalid numeric input";
    default:
      return "I/O error " + std::to_string(code);
  }
}

}  // namespace

// The base class is built first, so InOutMessage reads systemText before it is moved into the
// member.
EInOutError::EInOutError(int code, std::string systemText)
    : std::runtime_error(InOutMessage(code, systemText)), code_(code), systemText_(std::move(systemText)) {}

EInOutError EInOutError::AtLine(int code, int line) {
  EInOutError e(code);
  e.line_ = line;
  return e;
}
