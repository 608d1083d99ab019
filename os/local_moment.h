#pragma once

#include <string>

// The local time now with its offset from UTC, as a record keeps it:
// "2027-01-04 00:05:02 +08:00".
std::string LocalMomentText();
