#include "os/desktop_notice.h"

#include "os/win32_api.h"

#include <wtsapi32.h>

#include "text/utf8_text.h"

bool ShowDesktopNotice(TNoticeKind kind, const std::string& summary, const std::string& body) {
  // A message box in the session of the user at the console, shown by the
  // system without waiting for it to be read: a scheduled task has no
  // window of its own to show one from.
  std::u16string title = Utf8ToUtf16(summary), text = Utf8ToUtf16(body);
  DWORD response = 0;
  return ::WTSSendMessageW(
             WTS_CURRENT_SERVER_HANDLE, ::WTSGetActiveConsoleSessionId(),
             reinterpret_cast<LPWSTR>(title.data()), static_cast<DWORD>(title.size() * sizeof(char16_t)),
             reinterpret_cast<LPWSTR>(text.data()), static_cast<DWORD>(text.size() * sizeof(char16_t)),
             MB_OK | (kind == TNoticeKind::Failure ? MB_ICONERROR : MB_ICONWARNING), 0, &response,
             FALSE) != FALSE;
}
