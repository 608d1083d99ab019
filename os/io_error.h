#pragma once

#include <stdexcept>
#include <string>

// An input/output failure of a file (the settings file, or a file the tool
// reads or writes). Code() is the Windows number the messages are keyed by;
// what() is exactly the message users see:
//   2 "File not found", 3 "Invalid filename", 4 "Too many open files",
//   5 "File access denied", 106 "Invalid numeric input",
//   any other code "I/O error <code>",
//   kUnmapped "I/O error: <the system's text>".
// No full stop: the error box adds it. SystemText() is the operating
// system's own words for the failure ("No space left on device"), empty
// when there were none (a bad number). Line() is the line of the file the
// fault lies on, from 1, for callers that name it; 0 when there is none.
class EInOutError : public std::runtime_error {
 public:
  static constexpr int kUnmapped = 0;  // an errno with no Windows code
  static constexpr int kFileNotFound = 2;
  static constexpr int kInvalidFilename = 3;
  static constexpr int kTooManyOpenFiles = 4;
  static constexpr int kAccessDenied = 5;
  static constexpr int kWriteFault = 29;
  static constexpr int kReadFault = 30;
  static constexpr int kSharingViolation = 32;
  static constexpr int kInvalidNumericInput = 106;
  static constexpr int kDiskFull = 112;
  static constexpr int kFileTooLarge = 223;
  static constexpr int kCantResolveFilename = 1921;

  explicit EInOutError(int code, std::string systemText = "");
  // A fault in the file's content, on that line; what() is the same as without it.
  static EInOutError AtLine(int code, int line);

  int Code() const { return code_; }
  const std::string& SystemText() const { return systemText_; }
  int Line() const { return line_; }

 private:
  int code_;
  std::string systemText_;
  int line_ = 0;
};
