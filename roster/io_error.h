#pragma once

#include <stdexcept>

// An input/output failure of the settings file. Code() is the number the
// messages are keyed by; what() is exactly the message users see:
//   2 "File not found", 3 "Invalid filename", 4 "Too many open files",
//   5 "File access denied", 106 "Invalid numeric input",
//   any other code "I/O error <code>".
// No full stop: the error box adds it.
class EInOutError : public std::runtime_error {
 public:
  static constexpr int kFileNotFound = 2;
  static constexpr int kInvalidFilename = 3;
  static constexpr int kTooManyOpenFiles = 4;
  static constexpr int kAccessDenied = 5;
  static constexpr int kInvalidNumericInput = 106;
  static constexpr int kDiskFull = 112;

  explicit EInOutError(int code);

  int Code() const { return code_; }

 private:
  int code_;
};

// The error code for an errno value, so that a failure reads the same on
// every system: ENOENT 2; ENOTDIR, ENAMETOOLONG 3; EMFILE, ENFILE 4;
// EACCES, EPERM, EROFS, EISDIR 5; ENOSPC, EDQUOT 112; any other errno is
// its own code.
int InOutCodeFromErrno(int errnoValue);
