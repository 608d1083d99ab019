// shortcut_probe LINK [--open]: the target, the arguments and the working
// directory of a shell link, read through the shell's own interface, one
// "name=value" line each in UTF-8. With --open, the target is started with
// those arguments in that directory, as the shell starts a link (Wine's
// shell gives no process for a started link), and the form that comes up is
// closed as a user closes it: "exit=STATUS". Exit status 1 and a message
// when any of that fails.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

namespace {

int Fail(const char* what) {
  std::fprintf(stderr, "shortcut_probe: %s (error %lu)\n", what, ::GetLastError());
  return 1;
}

void Print(const char* name, const wchar_t* value) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, value, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(size > 0 ? size - 1 : 0, '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, value, -1, utf8.data(), size, nullptr, nullptr);
  std::printf("%s=%s\n", name, utf8.c_str());
}

struct TFormSearch {
  DWORD process;
  HWND form;
};

BOOL CALLBACK FindForm(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<TFormSearch*>(data);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  wchar_t name[32];
  if (process == search->process && ::IsWindowVisible(window) && ::GetClassNameW(window, name, 32) &&
      std::wstring(name) == L"TForm1") {
    search->form = window;
    return FALSE;
  }
  return TRUE;
}

// Starts the program, waits up to 20 s for its form, closes it and waits up
// to 20 s for the program to end.
int OpenAndClose(const wchar_t* target, const wchar_t* arguments, const wchar_t* directory) {
  std::wstring command = L"\"" + std::wstring(target) + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION run{};
  if (!::CreateProcessW(target, command.data(), nullptr, nullptr, FALSE, 0, nullptr, directory, &startup,
                        &run))
    return Fail("the target does not start");
  ::CloseHandle(run.hThread);
  TFormSearch search{run.dwProcessId, nullptr};
  for (int waited = 0; !search.form && waited < 200; ++waited) {
    ::Sleep(100);
    ::EnumWindows(FindForm, reinterpret_cast<LPARAM>(&search));
  }
  if (!search.form) return Fail("no form came up");
  ::PostMessageW(search.form, WM_CLOSE, 0, 0);
  if (::WaitForSingleObject(run.hProcess, 20000) != WAIT_OBJECT_0) return Fail("the program did not end");
  DWORD status = 0;
  ::GetExitCodeProcess(run.hProcess, &status);
  std::printf("exit=%lu\n", status);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2 || argc > 3 || (argc == 3 && std::wstring(argv[2]) != L"--open")) {
    std::fprintf(stderr, "usage: shortcut_probe LINK [--open]\n");
    return 2;
  }
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return Fail("no COM");
  IShellLinkW* link = nullptr;
  IPersistFile* file = nullptr;
  wchar_t target[MAX_PATH] = {};
  wchar_t arguments[MAX_PATH] = {};
  wchar_t directory[MAX_PATH] = {};
  const bool read = SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                                 IID_IShellLinkW, reinterpret_cast<void**>(&link))) &&
                    SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
                    SUCCEEDED(file->Load(argv[1], STGM_READ)) &&
                    SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) &&
                    SUCCEEDED(link->GetArguments(arguments, MAX_PATH)) &&
                    SUCCEEDED(link->GetWorkingDirectory(directory, MAX_PATH));
  if (file) file->Release();
  if (link) link->Release();
  if (!read) return Fail("the link cannot be read");
  Print("target", target);
  Print("arguments", arguments);
  Print("directory", directory);
  std::fflush(stdout);
  return argc == 3 ? OpenAndClose(target, arguments, directory) : 0;
}
