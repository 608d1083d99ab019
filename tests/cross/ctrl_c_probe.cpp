// Presses Ctrl-C for a command under Wine, at a moment the test chooses:
//
//   ctrl_c_probe READY COMMAND [ARG...]
//
// Starts COMMAND in this console, waits until the file READY exists, then
// sends Ctrl-C to the console's processes (this one ignores it) and waits
// for COMMAND to end. Prints "ctrl-c: N ms" (how long COMMAND took to end
// after it) or "ctrl-c: not sent" when COMMAND ended first, and ends with
// COMMAND's exit status; 125 and a message when it cannot do its part.
// Wine has a console to send it to only when it runs in a terminal.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// `arg` as CommandLineToArgvW reads it back.
std::wstring Quoted(const std::wstring& arg) {
  std::wstring out = L"\"";
  std::size_t slashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    out.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
    slashes = 0;
    out += c;
  }
  out.append(2 * slashes, L'\\');
  return out + L"\"";
}

int Failed(const char* what) {
  std::fprintf(stderr, "ctrl_c_probe: %s (error %lu)\n", what, ::GetLastError());
  return 125;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: ctrl_c_probe READY COMMAND [ARG...]\n");
    return 125;
  }
  std::wstring command;
  for (int i = 2; i < argc; ++i) command += (i > 2 ? L" " : L"") + Quoted(argv[i]);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &child))
    return Failed("cannot start the command");
  // Set after the start, so that the command does not inherit it.
  ::SetConsoleCtrlHandler(nullptr, TRUE);
  bool ended = false;
  while (!ended && ::GetFileAttributesW(argv[1]) == INVALID_FILE_ATTRIBUTES)
    ended = ::WaitForSingleObject(child.hProcess, 10) == WAIT_OBJECT_0;
  if (ended) {
    std::printf("ctrl-c: not sent\n");
  } else {
    const ULONGLONG sent = ::GetTickCount64();
    if (!::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) return Failed("cannot send Ctrl-C");
    // Well beyond any bound of the command's own.
    if (::WaitForSingleObject(child.hProcess, 60000) != WAIT_OBJECT_0) {
      ::TerminateProcess(child.hProcess, 125);
      return Failed("the command did not end after Ctrl-C");
    }
    std::printf("ctrl-c: %llu ms\n", ::GetTickCount64() - sent);
  }
  DWORD status = 0;
  if (!::GetExitCodeProcess(child.hProcess, &status)) return Failed("cannot read the command's status");
  return static_cast<int>(status);
}
