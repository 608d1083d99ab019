#pragma once

#include <string>

// Puts the file `from` in the place of `to` in one step, replacing a file
// already there (which std::rename does not do on every system). Returns
// false with errno set, as rename(2) sets it, when that fails.
bool MoveFileOver(const std::string& from, const std::string& to);
