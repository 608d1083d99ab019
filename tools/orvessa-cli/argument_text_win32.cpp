#include "tools/orvessa-cli/argument_text.h"

#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "tools/orvessa-cli/roster_text.h"

namespace {

// The verb's arguments follow the program and the verb's name.
constexpr std::size_t kVerbArgsStart = 2;

struct LocalFreer {
  void operator()(LPWSTR* p) const { ::LocalFree(p); }
};

}  // namespace

std::string RosterLineFromArgument(const std::vector<std::string>& verbArgs, std::size_t index) {
  int count = 0;
  const std::unique_ptr<LPWSTR, LocalFreer> wide(::CommandLineToArgvW(::GetCommandLineW(), &count));
  // Split as the C runtime split argv, so the same index names the same argument.
  if (!wide || static_cast<std::size_t>(count) != kVerbArgsStart + verbArgs.size())
    throw ERosterTextError("the command line could not be read as typed");
  const wchar_t* text = wide.get()[kVerbArgsStart + index];
  return RosterLineFromUtf16(std::u16string(reinterpret_cast<const char16_t*>(text)));
}
