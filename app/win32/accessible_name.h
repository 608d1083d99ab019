#pragma once

#include <string>

#include "os/win32_api.h"

// What a screen reader hears of a control, through MSAA: the two ways the
// window names the controls whose captions do not.

// An invisible static text control holding `name`, last in `parent`'s
// z-order. The system's object for an edit takes the static text just
// before it in the z-order for its name: the edit made next in `parent` is
// named `name`. Throws std::runtime_error on failure.
void AddNamingLabel(HWND parent, const std::u16string& name);

// For a control no label names: its MSAA client object (AccessibleObjectFromWindow
// with OBJID_CLIENT) gives `name` as its accName and, when not empty,
// `description` as its accDescription; with `graphic` its role is
// ROLE_SYSTEM_GRAPHIC. Everything else, its children too, is the system's
// own object for the control. Called again, it replaces what it set; it
// lasts as long as the control. Its thread must have COM for a screen reader
// to get the object; without, it gets the system's.
void SetAccessibleText(HWND control, const std::u16string& name, const std::u16string& description = {},
                       bool graphic = false);
