#include <windows.h>
#include <io.h>

#include "text/utf8_text.h"
#include "tools/orvessa-cli/console_text.h"

void WriteText(std::FILE* stream, std::string_view text) {
  const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
  DWORD mode = 0;
  // A console takes characters: bytes would be read in its code page (936
  // on a Chinese system), which neither holds UTF-8 nor every character.
  if (handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode)) {
    std::fflush(stream);  // what went before comes first
    const std::u16string wide = Utf8ToUtf16(text);
    DWORD written = 0;
    ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stream);
}
