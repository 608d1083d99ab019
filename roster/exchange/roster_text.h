#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// A text the roster cannot take as it stands; what() says why, naming the
// character.
class ERosterTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether `c` is a control character, U+0000 to U+001F or U+007F. In GBK
// bytes these are the bytes of those values, which no character continues with.
bool IsControlCharacter(char32_t c);

// Throws ERosterTextError when `c` is a control character: "a roster line
// cannot hold a line break" for CR or LF (the settings file keeps one line
// per text), "... cannot hold the control character U+0009" for the rest,
// which the Windows edit cuts a line at (NUL) or shows as boxes.
void RefuseControlCharacter(char32_t c);

// The GBK bytes of a roster line given in UTF-16. Throws ERosterTextError for
// a control character (RefuseControlCharacter), for an unpaired surrogate and
// for a character GBK has no form for, named as "'€' (U+20AC)"; never puts
// "?" in its place.
std::string RosterLineFromUtf16(std::u16string_view text);

// The same for UTF-8 text; malformed UTF-8 is refused as well.
std::string RosterLineFromUtf8(std::string_view utf8);

// Whether `bytes` is well-formed UTF-8 throughout.
bool IsUtf8(std::string_view bytes);

// "'X' (U+XXXX)" for a character, X in UTF-8.
std::string NameOfCharacter(char32_t codePoint);
