/*
 * Answers from the stream's file descriptor; a failed size request, as on a pipe, gives width 0.
 */
#include <sys/ioctl.h>
#include <unistd.h>

#include "tools/orvessa-cli/terminal.h"

bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

int TerminalColumns(std::FILE* stream) {
  winsize size{};
  return ::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

// Streams carry bytes unchanged here.
void SetBinaryMode(std::FILE*) {}
