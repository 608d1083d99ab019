#pragma once

// The output speed of terminal `fd` in bit/s as the kernel holds it, also
// for speeds no Bxxx constant names; 0 when it cannot be read.
unsigned TerminalOutputSpeed(int fd);
