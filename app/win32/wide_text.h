#pragma once

#include <string>
#include <string_view>

#include "os/win32_api.h"

// The Win32 calls' UTF-16 (wchar_t) and the presenter's (char16_t) are the
// same code units.
std::wstring Wide(std::u16string_view text);
std::u16string Utf16(std::wstring_view text);

// A window's text.
std::u16string WindowText(HWND window);
void SetText(HWND window, std::u16string_view text);
