// Runs a command that writes to a serial port which is, in truth, a
// pseudo-terminal reached through a symbolic link, and keeps what arrives.
//
//   pty_capture [--stalled READY] LINK OUT -- COMMAND [ARG...]
//
// Writes the bytes to OUT and prints three lines: the line before the
// command ("start: 38400 bit/s, 8 data bits, none parity, 1 stop bit"), the
// parity the line went through, each with the number of bytes that had
// arrived when it was first seen ("parity: none@0 mark@0 space@1"), and the
// line as the command left it ("end: ..."). A pseudo-terminal carries no
// parity, but it keeps the mark/space bits of its settings (CMSPAR, PARODD),
// which is where they are read. Exits with the command's status.
//
// --stalled READY: a reader that has stopped mid-upload. The line starts
// full but for room for kRoom bytes; once the command writes with space
// parity and has filled that room, so that it waits for more, READY is made.
// Nothing is read until the command has ended; OUT then holds what arrived
// after the filling.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kRoom = 6000;

std::string Parity(const termios& t) {
  if (!(t.c_cflag & CMSPAR)) return (t.c_cflag & PARENB) ? "odd-or-even" : "none";
  return (t.c_cflag & PARODD) ? "mark" : "space";
}

std::string LineInWords(const termios& t) {
  static const std::pair<speed_t, int> kSpeeds[] = {{B9600, 9600},   {B19200, 19200},   {B38400, 38400},
                                                    {B57600, 57600}, {B115200, 115200}, {B230400, 230400}};
  int speed = 0;
  for (const auto& [code, value] : kSpeeds)
    if (cfgetospeed(&t) == code) speed = value;
  const int bits = (t.c_cflag & CSIZE) == CS8 ? 8 : (t.c_cflag & CSIZE) == CS7 ? 7 : 0;
  return std::to_string(speed) + " bit/s, " + std::to_string(bits) + " data bits, " + Parity(t) +
         " parity, " + ((t.c_cflag & CSTOPB) ? "2 stop bits" : "1 stop bit");
}

// Fills the line through `slave` until a writer would block, and returns
// how many bytes that took; again until nothing more fits, since the kernel
// moves bytes on to the reading side's buffer a moment later.
std::size_t FillLine(int slave) {
  const std::vector<unsigned char> junk(4096, 0x55);
  std::size_t filled = 0;
  for (bool more = true; more;) {
    more = false;
    for (const std::size_t size : {junk.size(), std::size_t{1}}) {
      for (ssize_t n; (n = ::write(slave, junk.data(), size)) > 0;) {
        filled += static_cast<std::size_t>(n);
        more = true;
      }
    }
    ::poll(nullptr, 0, 50);
  }
  return filled;
}

// Reads and drops `count` bytes from `master`.
bool Skip(int master, std::size_t count) {
  unsigned char chunk[4096];
  while (count > 0) {
    const ssize_t n = ::read(master, chunk, std::min(sizeof chunk, count));
    if (n <= 0) return false;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

bool Writable(int fd) {
  pollfd p{fd, POLLOUT, 0};
  return ::poll(&p, 1, 0) == 1 && (p.revents & POLLOUT);
}

}  // namespace

int main(int argc, char** argv) {
  std::string ready;
  if (argc > 2 && std::strcmp(argv[1], "--stalled") == 0) {
    ready = argv[2];
    argc -= 2;
    argv += 2;
  }
  if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
    std::fprintf(stderr, "usage: pty_capture [--stalled READY] LINK OUT -- COMMAND [ARG...]\n");
    return 2;
  }
  const std::string link = argv[1];
  int master = -1, slave = -1;
  char slaveName[256];
  if (::openpty(&master, &slave, slaveName, nullptr, nullptr) != 0) {
    std::perror("openpty");
    return 1;
  }
  // The filling, less the room, waits in the line ahead of what the command writes.
  std::size_t filling = 0;
  if (!ready.empty()) {
    ::fcntl(slave, F_SETFL, ::fcntl(slave, F_GETFL) | O_NONBLOCK);
    filling = FillLine(slave) - kRoom;
    if (!Skip(master, kRoom)) {
      std::perror("pty_capture: making room");
      return 1;
    }
  }
  termios start{};
  ::tcgetattr(slave, &start);
  ::unlink(link.c_str());
  if (::symlink(slaveName, link.c_str()) != 0) {
    std::perror(link.c_str());
    return 1;
  }

  const pid_t child = ::fork();
  if (child == 0) {
    ::close(master);
    ::close(slave);
    ::execvp(argv[4], argv + 4);
    std::perror(argv[4]);
    ::_exit(127);
  }

  // Reads whatever arrives while watching the line's settings every
  // millisecond; the slave stays open here, so the line never hangs up.
  std::vector<unsigned char> got;
  std::string parities;
  std::string lastParity;
  int status = 0;
  bool exited = false;
  int quietPolls = 0;
  bool stalled = !ready.empty();
  while (!exited || quietPolls < 200) {
    pollfd p{master, POLLIN, 0};
    if (stalled) {
      ::poll(nullptr, 0, 1);
    } else if (::poll(&p, 1, 1) == 1 && (p.revents & POLLIN)) {
      unsigned char chunk[4096];
      const ssize_t n = ::read(master, chunk, sizeof chunk);
      if (n > 0) got.insert(got.end(), chunk, chunk + n);
      quietPolls = 0;
    } else {
      ++quietPolls;
    }
    termios t{};
    if (::tcgetattr(slave, &t) == 0 && Parity(t) != lastParity) {
      lastParity = Parity(t);
      parities += " " + lastParity + "@" + std::to_string(got.size());
    }
    if (stalled && !ready.empty() && lastParity == "space" && !Writable(slave)) {
      const int made = ::open(ready.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (made < 0) std::perror(ready.c_str());
      ::close(made);
      ready.clear();
    }
    if (!exited && ::waitpid(child, &status, WNOHANG) == child) {
      exited = true;
      stalled = false;
    }
  }
  // What is left of the filling is no part of what the command wrote; a
  // flush of the line may have dropped some of it.
  got.erase(got.begin(), got.begin() + static_cast<long>(std::min(filling, got.size())));

  termios end{};
  ::tcgetattr(slave, &end);
  ::close(master);
  ::close(slave);
  char target[256] = {};
  if (::readlink(link.c_str(), target, sizeof target - 1) > 0 && slaveName == std::string(target))
    ::unlink(link.c_str());

  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out || std::fwrite(got.data(), 1, got.size(), out) != got.size() || std::fclose(out) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  std::printf("start: %s\nparity:%s\nend: %s\n", LineInWords(start).c_str(), parities.c_str(),
              LineInWords(end).c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}
