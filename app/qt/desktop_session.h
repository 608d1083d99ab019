#pragma once

#include <functional>
#include <string>

// Looks up one environment variable: its value, or null when it is unset.
using TEnvironmentLookup = std::function<const char*(const char*)>;

// Empty when the window can open: a desktop session (DISPLAY or
// WAYLAND_DISPLAY not empty) or a Qt platform named in QT_QPA_PLATFORM
// (offscreen in the tests). Otherwise the one line, without a newline, that
// tells the user so and what works without a window.
std::string NoDesktopSessionMessage(const TEnvironmentLookup& getenv);
