#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include "tools/orvessa-cli/terminal.h"

bool IsTerminal(std::FILE* stream) { return ::_isatty(::_fileno(stream)) != 0; }

int TerminalColumns(std::FILE* stream) {
  const HANDLE console = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(console, &info)) return 0;
  // The window's width, not the buffer's: what lies beyond it is out of view.
  return info.srWindow.Right - info.srWindow.Left + 1;
}

void SetBinaryMode(std::FILE* stream) { ::_setmode(::_fileno(stream), _O_BINARY); }
