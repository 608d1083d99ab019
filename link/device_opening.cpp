/*
 * Picks the opener by the form of the device name; only the server path uses `parityPause`.
 */
#include "link/device_opening.h"

#include "link/rfc2217_port.h"

TPortOpening OpenDeviceOrServer(const std::string& device, std::chrono::milliseconds parityPause) {
  if (!IsRfc2217Device(device)) return OpenPanelDevice(device);
  TRfc2217Options options;
  options.parityPause = parityPause;
  return OpenRfc2217Device(device, options);
}
