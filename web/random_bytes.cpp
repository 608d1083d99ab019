/*
 * Random text in hex digits, built on the platform's own RandomBytes.
 */
#include "web/random_bytes.h"

#include "text/hex_text.h"

std::string RandomHex(std::size_t count) { return HexText(RandomBytes(count)); }
