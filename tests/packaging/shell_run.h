#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <string>

struct TShellRun {
  int status;  // the exit status, -1 when the command did not exit
  std::string out;
};

// Runs `command` through the shell as it stands and collects its standard output.
inline TShellRun Shell(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  TShellRun run{-1, {}};
  if (!pipe) return run;
  char chunk[4096];
  while (std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe.get())) run.out.append(chunk, n);
  const int raw = ::pclose(pipe.release());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}
