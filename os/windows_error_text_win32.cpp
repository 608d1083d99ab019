/*
 * Fetches the system's message for an error number, converts it to UTF-8 and trims its ending.
 */
#include "os/windows_error_text_win32.h"

#include "text/utf8_text.h"

std::string WindowsErrorText(DWORD error) {
  wchar_t* text = nullptr;
  // The system allocates the buffer, hence LocalFree below. Inserts are ignored because no
  // arguments are passed to fill them.
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out = n > 0 ? Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), n)) : "";
  if (text) ::LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.' || out.back() == ' '))
    out.pop_back();
  return out.empty() ? "error " + std::to_string(error) : out;
}
