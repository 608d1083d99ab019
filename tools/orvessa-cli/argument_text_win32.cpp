/*
 * Splits the process's own wide command line and converts each piece to UTF-8; argv serves only
 * when the split fails.
 */
#include "tools/orvessa-cli/argument_text.h"

#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "text/utf8_text.h"

namespace {

// CommandLineToArgvW gives pointers and strings in one block, so one LocalFree releases both.
struct LocalFreer {
  void operator()(LPWSTR* p) const { ::LocalFree(p); }
};

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  const std::unique_ptr<LPWSTR, LocalFreer> wide(::CommandLineToArgvW(::GetCommandLineW(), &count));
  if (!wide) return {argv, argv + argc};
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i)
    arguments.push_back(Utf16ToUtf8(reinterpret_cast<const char16_t*>(wide.get()[i])));
  return arguments;
}
