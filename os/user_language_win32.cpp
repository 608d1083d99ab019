/*
 * Loads the message catalogue for the user's UI language from the program's folder and installs a
 * lookup into it. The first file that parses wins, and gCatalog keeps it because the lookup hands
 * out pointers into it.
 */
#include <optional>
#include <string>

#include "os/mo_catalog.h"
#include "os/file_store.h"
#include "os/user_language.h"
#include "os/win32_api.h"
#include "text/message_text.h"
#include "text/wide_path_win32.h"

namespace {

std::optional<TMoCatalog> gCatalog;

const char* FromCatalog(const char* english) { return gCatalog->Find(english); }

// "zh_CN" for the user's UI language, as gettext names languages.
std::string UserLanguageName() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  if (::LCIDToLocaleName(MAKELCID(::GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH,
                         0) == 0)
    return "";
  std::string narrow = NarrowPath(name);
  for (char& c : narrow)
    if (c == '-') c = '_';
  return narrow;
}

std::string ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  // A result of MAX_PATH means the path was cut off, so the folder counts as unknown.
  if (n == 0 || n == MAX_PATH) return "";
  std::wstring folder(path, n);
  // Keeps the trailing separator; with none found, npos + 1 is 0 and the result is empty.
  return NarrowPath(folder.substr(0, folder.find_last_of(L"\\/") + 1));
}

}  // namespace

void UseUserLanguage() {
  const std::string language = UserLanguageName();
  const std::string folder = ProgramFolder();
  if (language.empty() || folder.empty()) return;
  // For zh_CN this tries zh_CN, then zh.
  for (const std::string& name : {language, language.substr(0, language.find('_'))}) {
    try {
      const std::optional<std::string> bytes =
          SystemFileStore().ReadFile(folder + kMessageDomain + "-" + name + ".mo");
      if (!bytes) continue;
      gCatalog.emplace(*bytes);
      // Installed only after the parse succeeded, as FromCatalog dereferences gCatalog without a
      // test.
      SetMessageLookup(FromCatalog);
      return;
    } catch (const std::exception&) {
      // A catalogue that cannot be read leaves the messages in English.
    }
  }
}
