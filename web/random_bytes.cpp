#include "web/random_bytes.h"

#include "web/hex_text.h"

std::string RandomHex(std::size_t count) { return HexText(RandomBytes(count)); }
