/*
 * Sets the line through the kernel's termios2 requests, then reads the settings back and compares
 * them, so that a value the driver changed without failing is still caught. The current settings
 * are read first, so that flags other than speed, size, stop bits and parity keep their values.
 */
#include "link/line_settings_linux.h"

#include <asm/termbits.h>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>

#include "link/link_error.h"
#include "link/speed_text.h"
#include "os/device_posix.h"

namespace {

// Starts the request again when a signal interrupts it, and throws on any other failure.
void Ioctl(int fd, unsigned long request, termios2& t, std::string_view failure,
           const std::string& portName) {
  int rc;
  do rc = ::ioctl(fd, request, &t);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) throw PortSystemError(failure, portName, errno);
}

}  // namespace

void ApplyLinuxLineSettings(int fd, const std::string& portName, int speed, TParity parity,
                            bool parityEnableKept) {
  const std::string noSpeed = Tr("%s does not accept the speed %s", {portName, std::to_string(speed)});
  // Speed 0 would mean "hang up" to the driver.
  if (speed <= 0) throw ELinkError(noSpeed);

  termios2 t{};
  Ioctl(fd, TCGETS2, t, kCannotReadSettingsOf, portName);
  // CMSPAR makes the parity bit constant: with PARODD it is 1 (mark), without it 0 (space).
  const tcflag_t parityBits = PARENB | CMSPAR | (parity == TParity::Mark ? PARODD : 0);
  t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT) | CSIZE | CSTOPB | PARENB | PARODD | CMSPAR);
  // BOTHER in both speed fields makes the kernel take the numbers in c_ospeed and c_ispeed instead
  // of a fixed rate code.
  t.c_cflag |= BOTHER | (BOTHER << IBSHIFT) | CS8 | parityBits;
  t.c_ispeed = t.c_ospeed = static_cast<speed_t>(speed);
  // TCSETSW2 waits until the output queue is empty, so a byte already
  // written still leaves with the parity it was written under.
  Ioctl(fd, TCSETSW2, t, kCannotSetLineOf, portName);

  termios2 back{};
  Ioctl(fd, TCGETS2, back, kCannotReadSettingsOf, portName);
  if (!SpeedWithinTolerance(back.c_ospeed, speed)) throw ELinkError(noSpeed);
  if ((back.c_cflag & (CSIZE | CSTOPB)) != CS8)
    throw ELinkError(Tr("%s does not accept 8 data bits and one stop bit", {portName}));
  // PARODD is compared for space parity too, where it must come back clear.
  const tcflag_t checked = (parityEnableKept ? PARENB : 0) | CMSPAR | PARODD;
  if ((back.c_cflag & checked) != (parityBits & checked))
    throw ELinkError(parity == TParity::Mark ? Tr("%s does not accept mark parity", {portName})
                                             : Tr("%s does not accept space parity", {portName}));
}

bool IsPseudoTerminal(int fd) {
  const std::optional<dev_t> device = CharacterDeviceOf(fd);
  if (!device) return false;
  const unsigned m = major(*device);
  return m >= 136 && m <= 143;  // the Unix98 pty slave majors
}
