#pragma once
// What a running process is doing, from /proc: for a test to wait until a
// program has reached a point instead of sleeping and hoping it has.

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <thread>

// Waits until `condition` holds, looking every few milliseconds; false when
// it still does not after `bound`, which only ends a wait that went wrong.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds bound = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Whether process `pid` has a descriptor open on `path`.
inline bool HoldsOpen(pid_t pid, const std::filesystem::path& path) {
  std::error_code e;
  const std::filesystem::path wanted = std::filesystem::weakly_canonical(path, e);
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", e))
    if (std::filesystem::read_symlink(fd.path(), e) == wanted) return true;
  return false;
}

// The bytes process `pid` has handed to write calls so far, its threads'
// together (wchar of /proc/PID/io); 0 once it is gone.
inline unsigned long long BytesWritten(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  for (std::string key; io >> key;) {
    unsigned long long value = 0;
    io >> value;
    if (key == "wchar:") return value;
  }
  return 0;
}

// Whether thread `tid` of process `pid` is inside system call `number`
// (SYS_read, ...) just now: blocked there, when it stays.
inline bool InSystemCall(pid_t pid, pid_t tid, long number) {
  std::ifstream call("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/syscall");
  long now = -1;
  return static_cast<bool>(call >> now) && now == number;
}

// Whether some thread of process `pid` is inside system call `number`.
inline bool SomeThreadInSystemCall(pid_t pid, long number) {
  std::error_code e;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", e))
    if (InSystemCall(pid, static_cast<pid_t>(std::stol(task.path().filename().string())), number))
      return true;
  return false;
}
