#pragma once

#include <string>

#include "sim/upload_decoder.h"

// Writes the pages an upload carries into `dir`, made when missing:
// day-1.png (Monday) ... day-7.png and week.png with the seven side by side,
// yellow on black, each panel pixel 4 x 4. Files already there are replaced;
// each is written whole or not at all. ERunError when that fails.
void WriteUploadPages(const TDecodedUpload& upload, const std::string& dir);
