/*
 * Decides from the environment whether a window can be opened: any one of three variables being
 * set gives an empty result, otherwise the message comes back.
 */
#include "app/qt/desktop_session.h"

namespace {

bool IsSet(const TEnvironmentLookup& getenv, const char* name) {
  const char* value = getenv(name);
  // A variable that exists but is empty counts as unset.
  return value != nullptr && *value != '\0';
}

}  // namespace

std::string NoDesktopSessionMessage(const TEnvironmentLookup& getenv) {
  if (IsSet(getenv, "DISPLAY") || IsSet(getenv, "WAYLAND_DISPLAY") || IsSet(getenv, "QT_QPA_PLATFORM"))
    return {};
  return "orvessa: the window needs a desktop session (DISPLAY and WAYLAND_DISPLAY are unset); without one, "
         "'orvessa-cli render' draws the pages, 'orvessa-cli send' loads the panel and 'orvessa-cli panel' "
         "plays a virtual one";
}
