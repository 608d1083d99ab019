# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix).
# The posix flavour, because std::thread and friends need its thread model.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORVESSA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORVESSA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVESSA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVESSA_MINGW_TRIPLE}-windres)

# Libraries and packages only from the MinGW tree, never the Linux ones;
# programs (cmake, ninja) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ORVESSA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static, so no MinGW runtime DLL has to travel with an executable.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The test programs cannot run while building: list their tests when ctest runs.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
