/*
 * Builds a comparison key prefixed with its kind, so a server and a device never share one.
 */
#include "link/device_key.h"

#include "link/rfc2217_port.h"
#include "os/device_identity.h"

std::string DeviceKey(const std::string& device) {
  if (IsRfc2217Device(device)) return "server " + Rfc2217Server(device).value_or(device);
  return "device " + DeviceIdentity(device);
}
