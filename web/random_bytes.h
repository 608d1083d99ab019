#pragma once

#include <cstddef>
#include <string>

// `count` bytes from the system's cryptographic random source (getrandom on
// Linux, BCryptGenRandom on Windows), for salts, session names and form
// tokens. Throws std::runtime_error when the system gives none.
std::string RandomBytes(std::size_t count);

// The same as lower-case hex, 2 * count characters.
std::string RandomHex(std::size_t count);
