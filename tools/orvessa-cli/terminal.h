#pragma once

#include <cstdio>

// Whether `stream` is a terminal (a console on Windows).
bool IsTerminal(std::FILE* stream);

// How many columns the terminal (console window) that `stream` writes to
// is wide; 0 when it is none or does not say.
int TerminalColumns(std::FILE* stream);

// Makes `stream` pass bytes as they are: on Windows a standard stream
// otherwise turns LF into CR LF and stops reading at a Ctrl-Z byte.
void SetBinaryMode(std::FILE* stream);
