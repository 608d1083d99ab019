// Apart from the tests: the kernel's termios2 header clashes with <termios.h>.
#include "line_speed_probe.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

unsigned TerminalOutputSpeed(int fd) {
  termios2 t{};
  return ::ioctl(fd, TCGETS2, &t) == 0 ? t.c_ospeed : 0;
}
