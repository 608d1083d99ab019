#pragma once

#include <string>

// `utf8` as a JSON string, quotes included: `"` and `\` escaped, control
// characters as \u00XX, everything else as it is.
std::string JsonString(const std::string& utf8);
