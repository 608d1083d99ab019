#include <unistd.h>

#include "tools/orvessa-cli/progress_bar.h"

bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }
