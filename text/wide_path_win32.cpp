/*
 * Converts paths between UTF-8 and wchar_t text through UTF-16, copying unit by unit.
 */
#include "text/wide_path_win32.h"

#include "text/utf8_text.h"

std::wstring WidePath(std::string_view utf8) {
  const std::u16string wide = Utf8ToUtf16(utf8);
  return {wide.begin(), wide.end()};
}

std::string NarrowPath(std::wstring_view wide) {
  return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}
