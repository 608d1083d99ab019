#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "text/message_text.h"

// Messages are UTF-8, the system's words for an error included; a roster
// or speed text they quote is in UTF-8 too. They are in the user's words
// where the program installed a lookup (text/message_text.h).

// The port refused a setting or a write; the message names the port and
// what failed, in plain words.
class ELinkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What failed on a port, "%s" the port and then the system's text.
inline constexpr std::string_view kCannotWriteTo = TrLater("Cannot write to %s: %s");
inline constexpr std::string_view kCannotReadSettingsOf = TrLater("Cannot read the settings of %s: %s");
inline constexpr std::string_view kCannotSetLineOf = TrLater("Cannot set the line of %s: %s");

// The error of a failed system call on the port: `format` (one of the above,
// or another marked with TrLater) with the port and the system's text for
// `err`: PortSystemError(kCannotWriteTo, "com1", EIO) says
// "Cannot write to com1: Input/output error".
ELinkError PortSystemError(std::string_view format, const std::string& portName, int err);
