#pragma once

#include <string>
#include <string_view>

// Makes `bytes` the whole content of the file at `path`, a file only its
// owner may read or write: on Linux mode 0600 whatever the umask, written
// beside it and renamed over it, on disk when it returns, so that a failure
// leaves the old file as it was; on Windows the file takes the folder's
// access rules (a folder of the user's). For secrets such as a password
// hash. Throws EInOutError.
void WriteOwnerOnlyFile(const std::string& path, std::string_view bytes);
