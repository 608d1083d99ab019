#pragma once

#include <string>

// The same text for every name of one device, so that a device named twice
// under two names can be told: on Linux a character device's number (a
// pseudo-terminal and a link to it agree), another file's file system and
// inode, and for a name that names nothing the absolute path it would have
// ("./x" and "x" agree); on Windows the device's name in capitals without
// the device namespace's "\\.\" ("COM5", "com5" and "\\.\COM5" agree).
std::string DeviceIdentity(const std::string& device);
