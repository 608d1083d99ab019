#include <io.h>

#include "tools/orvessa-cli/progress_bar.h"

bool IsTerminal(std::FILE* stream) { return ::_isatty(::_fileno(stream)) != 0; }
