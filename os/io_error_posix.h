#pragma once

#include "os/io_error.h"

// Which way a failed call went: EIO reads differently for each.
enum class TFileDirection { Read, Write };

// The error code for an errno value, so that a failure reads the same on
// every system: ENOENT 2; ENOTDIR, ENAMETOOLONG 3; EMFILE, ENFILE 4;
// EACCES, EPERM, EROFS, EISDIR 5; EIO 30 reading, 29 writing;
// ETXTBSY, EBUSY 32; ENOSPC, EDQUOT 112; EFBIG 223; ELOOP 1921;
// any other errno kUnmapped.
int InOutCodeFromErrno(int errnoValue, TFileDirection direction);

// EInOutError for a failed call that left `errnoValue`, with the system's text.
EInOutError InOutErrorFromErrno(int errnoValue, TFileDirection direction);
