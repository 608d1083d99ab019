/*
 * Turns an errno value into an error number and builds the message from that number. The system's
 * own wording enters the message only for an unmapped errno, though the exception keeps it in
 * every case. InOutErrorFromErrno returns the exception, leaving the throw to its caller.
 */
#include "roster/io_error.h"

#include <cerrno>
#include <cstring>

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
    // Codes without wording of their own show their number: a full disk gives "I/O error 112".
    default:
      return "I/O error " + std::to_string(code);
  }
}

}  // namespace

// The base class is initialised first, so the message is built before systemText is moved from.
EInOutError::EInOutError(int code, std::string systemText)
    : std::runtime_error(InOutMessage(code, systemText)), code_(code), systemText_(std::move(systemText)) {}

int InOutCodeFromErrno(int errnoValue, TFileDirection direction) {
  switch (errnoValue) {
    case ENOENT:
      return EInOutError::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return EInOutError::kInvalidFilename;
    case EMFILE:
    case ENFILE:
      return EInOutError::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return EInOutError::kAccessDenied;
    // EIO alone does not tell which operation failed, so this is the one case that needs
    // direction.
    case EIO:
      return direction == TFileDirection::Read ? EInOutError::kReadFault : EInOutError::kWriteFault;
    case ETXTBSY:
    case EBUSY:
      return EInOutError::kSharingViolation;
#ifdef EDQUOT  // not in Windows' errno.h
    case EDQUOT:
#endif
    case ENOSPC:
      return EInOutError::kDiskFull;
    case EFBIG:
      return EInOutError::kFileTooLarge;
    case ELOOP:
      return EInOutError::kCantResolveFilename;
    default:
      return EInOutError::kUnmapped;
  }
}

EInOutError InOutErrorFromErrno(int errnoValue, TFileDirection direction) {
  // strerror may reuse its buffer; the std::string parameter takes a copy at once.
  return EInOutError(InOutCodeFromErrno(errnoValue, direction), std::strerror(errnoValue));
}
