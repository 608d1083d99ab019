// Runs a command that writes to a serial port which is, in truth, a
// pseudo-terminal reached through a symbolic link, and keeps what arrives.
//
//   pty_capture LINK OUT -- COMMAND [ARG...]
//
// Writes the bytes to OUT and prints two lines: the parity the line went
// through, each with the number of bytes that had arrived when it was first
// seen ("parity: none@0 mark@0 space@1"), and the line as the command left
// it ("end: 57600 bit/s, 8 data bits, space parity, 1 stop bit"). A
// pseudo-terminal carries no parity, but it keeps the mark/space bits of its
// settings (CMSPAR, PARODD), which is where they are read. Exits with the
// command's status.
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
    std::fprintf(stderr, "usage: pty_capture LINK OUT -- COMMAND [ARG...]\n");
    return 2;
  }
  const std::string link = argv[1];
  int master = -1, slave = -1;
  char slaveName[256];
  if (::openpty(&master, &slave, slaveName, nullptr, nullptr) != 0) {
    std::perror("openpty");
    return 1;
  }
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
  while (!exited || quietPolls < 200) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 1) == 1 && (p.revents & POLLIN)) {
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
    if (!exited && ::waitpid(child, &status, WNOHANG) == child) exited = true;
  }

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
  std::printf("parity:%s\nend: %s\n", parities.c_str(), LineInWords(end).c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}
