#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

// The parity bit serves as a ninth data bit: mark (1) for the address
// character, space (0) for everything after it.
enum class TParity { Mark, Space };

// An open serial port, held exclusively: no other program and no other
// handle of this one can open it meanwhile. Used for writing only.
// Destroying it closes it.
class TPanelPort {
 public:
  virtual ~TPanelPort() = default;

  // Sets `speed` bit/s, 8 data bits, `parity`, one stop bit, once every byte
  // written before has left. Throws ELinkError naming the port when the
  // settings cannot be read or applied. The Linux port also reads them back
  // and throws when the driver did not take them (another speed, or parity
  // dropped); on Windows the driver's refusal is the only check.
  virtual void ApplyLineSettings(int speed, TParity parity) = 0;

  // Returns once the driver has taken every byte, exactly as given: the line
  // is raw. Throws ELinkError naming the port when a write fails.
  virtual void Write(std::span<const std::uint8_t> bytes) = 0;

  // "com1" for a numbered port, the device path for a named one.
  virtual const std::string& Name() const = 0;

  // Releases the port; a closed port takes no more calls but Close.
  virtual void Close() = 0;
};

using TPortOpener = std::function<std::unique_ptr<TPanelPort>(int portNumber)>;

// Port N (1..9), named "comN": the device /dev/comN when it exists (a link an
// administrator makes to the real device), otherwise /dev/ttyS(N-1); on
// Windows the device comN.
// nullptr when it cannot be opened: N outside 1..9, missing, not a terminal,
// or held.
std::unique_ptr<TPanelPort> OpenPanelPort(int portNumber);

// The terminal device at `path`, named by its path; on Windows a device
// name such as "COM12", opened as \\.\COM12. nullptr as above.
std::unique_ptr<TPanelPort> OpenPanelDevice(const std::string& path);

// Converts the speed text (SpeedFromText; EConvertError before the port is
// touched), then ApplyLineSettings.
void SetLineMode(TPanelPort& port, std::string_view speedText, TParity parity);

// Writes one byte; ELinkError as Write.
void WritePortByte(TPanelPort& port, std::uint8_t byte);

// Closes the port and lets go of it; nothing happens when it is empty.
void ClosePanelPort(std::unique_ptr<TPanelPort>& port);
