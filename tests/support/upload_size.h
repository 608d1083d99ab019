#pragma once

#include <cstddef>

// The bytes of one upload on the line: the address and the clock (8),
// then seven pages of 2304.
inline constexpr std::size_t kUploadBytes = 16136;
