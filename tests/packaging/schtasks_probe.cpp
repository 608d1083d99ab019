// schtasks_probe: stands in for schtasks.exe in the installer tests, where
// Wine's Task Scheduler keeps no trigger and no action of a task. It copies
// the file after /XML to schtasks-task.xml beside itself, as the installer
// handed it over, and ends with 0; 1 and a message when that fails.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

int wmain() {
  int argc = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  const wchar_t* xml = nullptr;
  for (int i = 1; argv && i + 1 < argc; ++i)
    if (::lstrcmpiW(argv[i], L"/XML") == 0) xml = argv[i + 1];
  if (!xml) {
    std::fprintf(stderr, "schtasks_probe: no /XML FILE\n");
    return 1;
  }
  wchar_t self[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return 1;
  std::wstring copy(self);
  copy.erase(copy.rfind(L'\\') + 1);
  copy += L"schtasks-task.xml";
  if (!::CopyFileW(xml, copy.c_str(), FALSE)) {
    std::fprintf(stderr, "schtasks_probe: cannot copy the task (error %lu)\n", ::GetLastError());
    return 1;
  }
  return 0;
}
