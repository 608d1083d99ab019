#include "roster/io_error.h"

#include <cerrno>
#include <string>

namespace {

std::string InOutMessage(int code) {
  switch (code) {
    case EInOutError::kFileNotFound: return "File not found";
    case EInOutError::kInvalidFilename: return "Invalid filename";
    case EInOutError::kTooManyOpenFiles: return "Too many open files";
    case EInOutError::kAccessDenied: return "File access denied";
    case EInOutError::kInvalidNumericInput: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
  }
}

}  // namespace

EInOutError::EInOutError(int code) : std::runtime_error(InOutMessage(code)), code_(code) {}

int InOutCodeFromErrno(int errnoValue) {
  switch (errnoValue) {
    case ENOENT: return EInOutError::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return EInOutError::kInvalidFilename;
    case EMFILE:
    case ENFILE: return EInOutError::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return EInOutError::kAccessDenied;
#ifdef EDQUOT  // not in Windows' errno.h
    case EDQUOT:
#endif
    case ENOSPC: return EInOutError::kDiskFull;
    default: return errnoValue;
  }
}
