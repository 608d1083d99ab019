#pragma once

#include <cstdio>

// Whether `stream` is a terminal (a console on Windows).
bool IsTerminal(std::FILE* stream);

// How many columns the terminal (console window) that `stream` writes to
// is wide; 0 when it is none or does not say.
int TerminalColumns(std::FILE* stream);
