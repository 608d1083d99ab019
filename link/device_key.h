#pragma once

#include <string>

// What a --device names, the same text for each of its names: the server
// for rfc2217://HOST:PORT (host and port, Rfc2217Server), otherwise the
// device (DeviceIdentity: a pseudo-terminal and a link to it, "./x" and "x",
// "COM5" and "com5" on Windows agree). Two devices with one key are one.
std::string DeviceKey(const std::string& device);
