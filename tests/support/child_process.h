#pragma once
// A program a test runs beside itself.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Where a child's standard output or error goes: a file made afresh, a
// descriptor of the test's, or (neither given) the test's own.
struct TChildOutput {
  static TChildOutput File(std::filesystem::path file) { return {std::move(file), -1}; }
  static TChildOutput Fd(int fd) { return {{}, fd}; }

  std::filesystem::path file;
  int fd = -1;
};

// `argv` started in `dir` (the test's own when empty), with the environment
// `env` when given (the test's own otherwise), standard input from
// /dev/null, in a process group of its own. The whole group is killed and
// the child reaped on every way out that has not waited for it; it is
// killed too when the thread that started it ends, so a killed test leaves
// nothing running. argv[0] is looked up in PATH.
class TChild {
 public:
  TChild(const std::vector<std::string>& argv, const std::filesystem::path& dir = {}, TChildOutput out = {},
         TChildOutput err = {}, const std::optional<std::vector<std::string>>& env = std::nullopt) {
    // Everything the child needs is made before fork: after it, only calls
    // that are safe in a copy of a process with threads.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> vars;
    if (env) {
      for (const std::string& v : *env) vars.push_back(const_cast<char*>(v.c_str()));
    }
    vars.push_back(nullptr);
    const std::string outFile = out.file.string(), errFile = err.file.string(), where = dir.string();
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setpgid(0, 0);
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(126);
      auto redirect = [](const std::string& file, int fd, int to) {
        if (!file.empty()) fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        return fd < 0 ? !file.empty() : ::dup2(fd, to) != to;
      };
      const int none = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (none < 0 || ::dup2(none, 0) != 0 || (!where.empty() && ::chdir(where.c_str()) != 0) ||
          redirect(outFile, out.fd, 1) || redirect(errFile, err.fd, 2))
        ::_exit(126);
      if (env) {
        ::execvpe(args[0], args.data(), vars.data());
      } else {
        ::execvp(args[0], args.data());
      }
      ::_exit(127);
    }
    if (pid_ > 0) ::setpgid(pid_, pid_);
  }
  ~TChild() { Kill(); }
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;

  pid_t Pid() const { return pid_; }

  // Sends `signal` to the child alone (not its group).
  bool Signal(int signal) const { return pid_ > 0 && ::kill(pid_, signal) == 0; }

  // The exit status once it has ended: -1 when a signal ended it, -2 when it
  // has not ended within `bound` (it then runs on).
  int WaitWithin(std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
      if (pid_ <= 0) return status_;
      int raw = 0;
      if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
        pid_ = -1;
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return status_;
      }
      if (std::chrono::steady_clock::now() >= deadline) return -2;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // The exit status, however long it takes.
  int Wait() {
    if (pid_ > 0) {
      int raw = 0;
      ::waitpid(pid_, &raw, 0);
      pid_ = -1;
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    return status_;
  }

  // Ends the child's group at once.
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    Wait();
  }

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};
