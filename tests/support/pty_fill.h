#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// What fills a pseudo-terminal's line until a writer would block: a reader
// that has stopped. Writes 0x55 bytes through a raw descriptor of its own
// to the slave at `slavePath`.
inline void FillLine(const std::string& slavePath) {
  const int fd = ::open(slavePath.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  termios t{};
  ASSERT_EQ(::tcgetattr(fd, &t), 0);
  ::cfmakeraw(&t);
  ASSERT_EQ(::tcsetattr(fd, TCSANOW, &t), 0);
  // Large writes first, then single bytes into what room is left; again
  // until nothing more fits, since the kernel moves bytes on to the reading
  // side's buffer a moment later and so makes room.
  const std::vector<std::uint8_t> junk(4096, 0x55);
  for (bool more = true; more;) {
    more = false;
    for (const std::size_t size : {junk.size(), std::size_t{1}}) {
      while (::write(fd, junk.data(), size) > 0) more = true;
      EXPECT_EQ(errno, EAGAIN);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::close(fd);
}
