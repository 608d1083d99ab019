/*
 * Builds the user's text for a port failure in layers, the reason inside the line naming the
 * device inside the com error line, and closes a port through its owning pointer.
 */
#include "link/serial_port.h"

#include "text/message_text.h"

void ClosePanelPort(std::unique_ptr<TPanelPort>& port) {
  if (!port) return;
  port->Close();
  port.reset();
}

std::string PortFailureText(const TPortFailure& failure) {
  return Tr("%s: %s", {failure.device.empty() ? Tr("the port") : failure.device, PortFailureReason(failure)});
}

std::string PortFailureReason(const TPortFailure& failure) {
  switch (failure.fault) {
    case TPortFault::PermissionDenied:
      return Tr(
          "%s (join the group that owns it, dialout on Debian: sudo adduser $USER dialout, then log in "
          "again)",
          {failure.systemText});
    case TPortFault::NotATerminal:
      return Tr("not a terminal");
    case TPortFault::Held:
      return Tr("held by another program");
    case TPortFault::NotFound:
    case TPortFault::Other:
      break;
  }
  // Not found and other faults have no wording of their own, so the system's text stands alone;
  // the fixed words serve only when that is empty.
  return failure.systemText.empty() ? Tr("cannot be opened") : failure.systemText;
}

std::string ComErrorWithReason(const TPortFailure& failure) {
  return Tr("%s: %s", {kComErrorText, PortFailureText(failure)});
}
