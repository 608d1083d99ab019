#include <unistd.h>

#include "tools/orvessa-cli/terminal.h"

bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }
