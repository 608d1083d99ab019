#pragma once

#include <optional>
#include <string>
#include <string_view>

// The value of a hex digit (either case); -1 for any other character.
int HexDigitValue(char c);

// Bytes as lower-case hex, two characters a byte.
std::string HexText(std::string_view bytes);

// The bytes of hex text (either case); nullopt for an odd length or a
// character that is no hex digit.
std::optional<std::string> BytesOfHex(std::string_view hex);

// Whether a and b are equal, in a time that depends on their lengths only:
// for secrets compared against what a client sends.
bool SameSecret(std::string_view a, std::string_view b);
