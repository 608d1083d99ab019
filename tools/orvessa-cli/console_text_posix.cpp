/*
 * Passes the bytes to the stream by length, embedded NULs included.
 */
#include "tools/orvessa-cli/console_text.h"

void WriteText(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }
