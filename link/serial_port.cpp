#include "link/serial_port.h"

void ClosePanelPort(std::unique_ptr<TPanelPort>& port) {
  if (!port) return;
  port->Close();
  port.reset();
}

std::string PortFailureText(const TPortFailure& failure) {
  return (failure.device.empty() ? "the port" : failure.device) + ": " + PortFailureReason(failure);
}

std::string PortFailureReason(const TPortFailure& failure) {
  switch (failure.fault) {
    case TPortFault::PermissionDenied:
      return failure.systemText +
             " (join the group that owns it, dialout on Debian: sudo adduser $USER dialout, then log in "
             "again)";
    case TPortFault::NotATerminal:
      return "not a terminal";
    case TPortFault::Held:
      return "held by another program";
    case TPortFault::NotFound:
    case TPortFault::Other:
      break;
  }
  return failure.systemText.empty() ? "cannot be opened" : failure.systemText;
}

std::string ComErrorWithReason(const TPortFailure& failure) {
  return std::string(kComErrorText) + ": " + PortFailureText(failure);
}
