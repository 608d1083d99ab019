#include <io.h>

#include "tools/orvessa-cli/terminal.h"

bool IsTerminal(std::FILE* stream) { return ::_isatty(::_fileno(stream)) != 0; }
