/*
 * Copies text unit by unit between the two string types, and reads and sets a window's text
 * through them.
 */
#include "app/win32/wide_text.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring Wide(std::u16string_view text) { return {text.begin(), text.end()}; }

std::u16string Utf16(std::wstring_view text) { return {text.begin(), text.end()}; }

std::u16string WindowText(HWND window) {
  // The extra unit holds the null GetWindowTextW writes; resize then cuts to the count it copied.
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return Utf16(text);
}

void SetText(HWND window, std::u16string_view text) { ::SetWindowTextW(window, Wide(text).c_str()); }
