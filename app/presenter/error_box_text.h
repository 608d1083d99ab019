#pragma once

#include <string>
#include <string_view>

// The error box's text for an error message: the message with "." added when
// its last byte sorts after "." (so "... value'" gets none, "... input" gets
// one). Bytes in, bytes out.
std::string ErrorBoxText(std::string_view message);

// What the error box shows for an exception's message, in UTF-16: the
// application title as its caption and ErrorBoxText of the message as its
// text. Messages are UTF-8, as the system's words for an error come (the
// locale's strerror on Linux, the wide texts on Windows); only roster bytes
// are GBK, and a message that quotes them has them in UTF-8 already. Bytes
// that are no UTF-8 show as U+FFFD. Every view's box, the one before any
// window included, shows this.
struct TErrorBoxContent {
  std::u16string caption;
  std::u16string text;
};
TErrorBoxContent ErrorBoxFor(std::string_view message);
