#pragma once

#include "os/win32_api.h"

// Controls send their notifications (WM_COMMAND, WM_NOTIFY, WM_VSCROLL and
// the colour requests) to their parent. For a control inside a group box or
// a tab sheet the form must get them: these pass them on to the top-level
// window.

// Subclasses `container` (a group box) to pass its children's notifications on.
void ForwardChildNotifications(HWND container);

// The window class of a tab sheet: a plain button-face panel that passes its
// children's notifications on. Registered on first use.
const wchar_t* TabSheetClass();
