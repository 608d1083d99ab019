#pragma once

#include <string>

// The device that port N (1..9) opens, under `devDir`: devDir/comN when that
// name exists, a link whose device is gone included (an unplugged adapter
// must not fall back to a ttyS, which may be the system console); otherwise
// devDir/ttyS(N-1), as Wine numbers them. Looks at names only.
std::string PanelPortDevice(int portNumber, const std::string& devDir = "/dev");
