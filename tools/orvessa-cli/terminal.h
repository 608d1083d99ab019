#pragma once

#include <cstdio>

// Whether `stream` is a terminal (a console on Windows).
bool IsTerminal(std::FILE* stream);
