/*
 * Builds the error box's content: the fixed application title, and the message completed with a
 * full stop where needed, then converted from UTF-8 to UTF-16.
 */
#include "app/presenter/error_box_text.h"

#include "app/presenter/application_title.h"
#include "text/utf8_text.h"

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  // Compared unsigned, the last byte of a multibyte UTF-8 character (0x80 or more) sorts after "."
  // and gets the stop.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

TErrorBoxContent ErrorBoxFor(std::string_view message) {
  return {kApplicationTitle, Utf8ToUtf16(ErrorBoxText(message))};
}
