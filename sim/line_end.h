#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The panel's end of a serial line: it only ever receives.
class TLineEnd {
 public:
  virtual ~TLineEnd() = default;

  // The bytes that have arrived, waiting up to `timeoutMs` for the first;
  // empty only when nothing arrived in that time (a signal does not cut the
  // wait short). Throws ELinkError when the line fails.
  virtual std::vector<std::uint8_t> Read(int timeoutMs) = 0;
};

// A pseudo-terminal standing in for the panel: what a program writes to the
// slave arrives here byte for byte (the terminal is raw). The slave is held
// open in here as well, so it never hangs up while senders open and close it
// one after another. Destroying it ends the terminal.
class TPtyLineEnd : public TLineEnd {
 public:
  // The slave's device path, e.g. /dev/pts/3: the port a sender opens.
  virtual const std::string& SlavePath() const = 0;
};

// A new pseudo-terminal; throws ELinkError when none can be had.
std::unique_ptr<TPtyLineEnd> OpenPtyLineEnd();
