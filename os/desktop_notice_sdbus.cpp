#include "os/desktop_notice.h"

#include <systemd/sd-bus.h>

#include <cstdint>
#include <memory>

namespace {

// A notification service that does not answer holds up no send for long.
constexpr std::uint64_t kCallTimeoutUs = 5'000'000;

}  // namespace

bool ShowDesktopNotice(TNoticeKind kind, const std::string& summary, const std::string& body) {
  sd_bus* opened = nullptr;
  // DBUS_SESSION_BUS_ADDRESS, or the user's bus in XDG_RUNTIME_DIR.
  if (sd_bus_open_user(&opened) < 0) return false;
  const std::unique_ptr<sd_bus, decltype(&sd_bus_flush_close_unref)> bus(opened, sd_bus_flush_close_unref);
  sd_bus_set_method_call_timeout(bus.get(), kCallTimeoutUs);
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints,
  // expire_timeout): no actions; a failure of critical urgency, so that it
  // stays until read, a warning of normal urgency.
  const bool failure = kind == TNoticeKind::Failure;
  const int r =
      sd_bus_call_method(bus.get(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                         "org.freedesktop.Notifications", "Notify", &error, &reply, "susssasa{sv}i",
                         "Orvessa", 0u, failure ? "dialog-error" : "dialog-warning", summary.c_str(),
                         body.c_str(), 0, 1, "urgency", "y", static_cast<std::uint8_t>(failure ? 2 : 1), -1);
  sd_bus_error_free(&error);
  sd_bus_message_unref(reply);
  return r >= 0;
}
