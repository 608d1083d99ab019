#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// Runs `body` in a child process that has given up root, if it had it, so
// that permission checks apply; true when the child returned normally.
inline bool AsUnprivilegedUser(const std::function<void()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    try {
      body();
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
