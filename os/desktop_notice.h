#pragma once

#include <string>

enum class TNoticeKind {
  Failure,  // shown as an error, and kept until read where the desktop can
  Warning,  // something to look at soon
};

// A notification on the desktop of the user the program runs as: on Linux
// the freedesktop Notifications service of the session bus, on Windows a
// message in the signed-in user's session. It never waits for the user and
// waits at most a few seconds for the system. False, and nothing shown,
// where there is no session bus, no notification service or no session;
// never throws. `summary` and `body` are UTF-8.
bool ShowDesktopNotice(TNoticeKind kind, const std::string& summary, const std::string& body);
