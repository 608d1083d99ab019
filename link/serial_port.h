#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

// The parity bit serves as a ninth data bit: mark (1) for the address
// character, space (0) for everything after it.
enum class TParity { Mark, Space };

// An open serial port, held exclusively: no other handle of this program
// and no program that locks the line (flock) or holds it in the terminal's
// exclusive mode can open it meanwhile. Used for writing only. Every wait is
// bounded: a line that does not drain within three times its line time plus
// two seconds gives ELinkError "Cannot write to com1: the line did not drain
// in N s; hardware flow control may be holding it back". Destroying it closes it.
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

  // Returns once every byte written has left the port. Throws ELinkError
  // naming the port when the line fails or does not drain in time. A port
  // with no output queue of its own (a test's fake) has nothing to wait for.
  virtual void Drain() {}

  // Whether every Drain so far knew that the bytes had left the line: a
  // local port's does; a network server's only when the server told that
  // its transmitter was empty (TRfc2217Port).
  virtual bool DeliveryConfirmed() const { return true; }

  // "com1" for a numbered port, the device path for a named one.
  virtual const std::string& Name() const = 0;

  // Releases the port, giving the line back the terminal settings it had
  // when it was opened and dropping what could not be sent; a closed port
  // takes no more calls but Close.
  virtual void Close() = 0;
};

// Why a port could not be opened, as the system said it.
enum class TPortFault {
  NotFound,          // no such device: the adapter is missing
  PermissionDenied,  // the user may not open it
  NotATerminal,      // the device is no serial line
  Held,              // another program holds it
  Other,
};

struct TPortFailure {
  TPortFault fault = TPortFault::Other;
  std::string device;      // what was opened: "/dev/ttyUSB0", "com1"
  int systemError = 0;     // errno or GetLastError(); 0 when the fault says it all
  std::string systemText;  // the system's text for systemError
};

// The reason in words, for a user: "/dev/ttyUSB0: Permission denied (join
// the dialout group ...)", "/dev/ttyS0: held by another program".
std::string PortFailureText(const TPortFailure& failure);

// The same without the device: "Permission denied (join ...)".
std::string PortFailureReason(const TPortFailure& failure);

// What a port that cannot be opened is called: the window's caption says
// only this, the tool says it before the reason.
inline constexpr std::string_view kComErrorText = "Com error";

// "Com error: /dev/ttyUSB0: Permission denied ...", for a user who can read more.
std::string ComErrorWithReason(const TPortFailure& failure);

// An opened port, or why there is none.
struct TPortOpening {
  TPortOpening(TPortFailure why) : failure(std::move(why)) {}
  // A null port (a test's opener that refuses) is a failure of no known reason.
  TPortOpening(std::unique_ptr<TPanelPort> opened) : port(std::move(opened)) {}
  template <std::derived_from<TPanelPort> P>
  TPortOpening(std::unique_ptr<P> opened) : port(std::move(opened)) {}

  explicit operator bool() const { return port != nullptr; }

  std::unique_ptr<TPanelPort> port;
  TPortFailure failure;  // when there is no port
};

using TPortOpener = std::function<TPortOpening(int portNumber)>;

// Port N (1..9), named "comN": the device /dev/comN when it exists (a link an
// administrator makes to the real device), otherwise /dev/ttyS(N-1); on
// Windows the device comN. No port when it cannot be opened: N outside 1..9,
// missing, not a terminal, not permitted, or held; the failure says which.
TPortOpening OpenPanelPort(int portNumber);

// The terminal device at `path`, named by its path; on Windows a device
// name such as "COM12", opened as \\.\COM12. As OpenPanelPort otherwise.
TPortOpening OpenPanelDevice(const std::string& path);

// Closes the port and lets go of it; nothing happens when it is empty.
void ClosePanelPort(std::unique_ptr<TPanelPort>& port);
