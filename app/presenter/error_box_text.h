#pragma once

#include <string>
#include <string_view>

// The error box's text for an error message: the message with "." added when
// its last byte sorts after "." (so "... value'" gets none, "... input" gets
// one). Bytes in, bytes out: GBK stays GBK.
std::string ErrorBoxText(std::string_view message);
