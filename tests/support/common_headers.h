#pragma once

// GoogleTest, with much of the standard library it brings, parsed once for
// all test programs (tests/CMakeLists.txt) instead of once per file.
#include <gtest/gtest.h>
