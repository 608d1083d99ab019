#pragma once

#include <string>

#include "link/serial_port.h"

// Kept apart from serial_port_linux.cpp because the kernel's termios2
// header and <termios.h> cannot be included together.

// Sets speed (any the driver takes, also non-standard ones), 8 data bits,
// mark or space parity and one stop bit on the terminal `fd`, once its output
// has drained, and reads them back. The speed may come back at most 2 % off
// (drivers round to what their clock divides to; a UART copes with that).
// When `parityEnableKept` is false (a pseudo-terminal, which always clears
// PARENB) only the mark/space bits are checked. Throws ELinkError naming
// `portName`.
void ApplyLinuxLineSettings(int fd, const std::string& portName, int speed, TParity parity,
                            bool parityEnableKept);

// Whether `fd` is the slave side of a pseudo-terminal.
bool IsPseudoTerminal(int fd);
