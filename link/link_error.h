#pragma once

#include <stdexcept>
#include <string>

// Messages are UTF-8, the system's words for an error included; a roster
// or speed text they quote is in UTF-8 too.

// The port refused a setting or a write; the message names the port and
// what failed, in plain words.
class ELinkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The error of a failed system call on the port, with the system's text for
// `err`: PortSystemError("write to", "com1", EIO) says
// "Cannot write to com1: Input/output error".
ELinkError PortSystemError(const std::string& action, const std::string& portName, int err);
