#pragma once

#include <string>
#include <string_view>

// The error box's text for an error message: the message with "." added when
// its last byte sorts after "." (so "... value'" gets none, "... input" gets
// one). Bytes in, bytes out: GBK stays GBK.
std::string ErrorBoxText(std::string_view message);

// What the error box shows for an exception's message (GBK, as exceptions
// carry it), in UTF-16: the application title as its caption and
// ErrorBoxText of the message as its text. Every view's box, the one before
// any window included, shows this.
struct TErrorBoxContent {
  std::u16string caption;
  std::u16string text;
};
TErrorBoxContent ErrorBoxFor(std::string_view message);
