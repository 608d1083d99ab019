/*
 * Maps errno values onto the codes of EInOutError, several to one where the user is told the same,
 * and adds strerror's text.
 */
#include "os/io_error_posix.h"

#include <cerrno>
#include <cstring>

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
    case EIO:
      return direction == TFileDirection::Read ? EInOutError::kReadFault : EInOutError::kWriteFault;
    case ETXTBSY:
    case EBUSY:
      return EInOutError::kSharingViolation;
    case EDQUOT:
    case ENOSPC:
      return EInOutError::kDiskFull;
    case EFBIG:
      return EInOutError::kFileTooLarge;
    case ELOOP:
      return EInOutError::kCantResolveFilename;
    default:
      // EINVAL, for one, ends here: the user then reads "I/O error: " and strerror's text, since
      // no number would tell them more.
      return EInOutError::kUnmapped;
  }
}

EInOutError InOutErrorFromErrno(int errnoValue, TFileDirection direction) {
  return EInOutError(InOutCodeFromErrno(errnoValue, direction), std::strerror(errnoValue));
}
