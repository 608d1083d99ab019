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

// The GBK bytes of a roster line given in UTF-16. Throws ERosterTextError for
// a line break (CR or LF: the settings file keeps one line per text), for an
// unpaired surrogate and for a character GBK has no form for, named as
// "'€' (U+20AC)"; never puts "?" in its place.
std::string RosterLineFromUtf16(std::u16string_view text);

// The same for UTF-8 text; malformed UTF-8 is refused as well.
std::string RosterLineFromUtf8(std::string_view utf8);

// Whether `bytes` is well-formed UTF-8 throughout.
bool IsUtf8(std::string_view bytes);

// "'X' (U+XXXX)" for a character, X in UTF-8.
std::string NameOfCharacter(char32_t codePoint);
