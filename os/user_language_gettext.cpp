#include <libintl.h>

#include <clocale>
#include <filesystem>
#include <system_error>

#include "os/user_language.h"
#include "text/message_text.h"

namespace {

const char* Gettext(const char* english) {
  const char* words = ::dgettext(kMessageDomain, english);
  // gettext hands back its argument itself when the catalogue lacks it.
  return words == english ? nullptr : words;
}

}  // namespace

void UseUserLanguage() {
  // Messages only: numbers, character classes and the rest stay C.
  if (!std::setlocale(LC_MESSAGES, "")) return;
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return;
  const std::filesystem::path folder = program.parent_path().parent_path() / "share" / "locale";
  ::bindtextdomain(kMessageDomain, folder.c_str());
  ::bind_textdomain_codeset(kMessageDomain, "UTF-8");
  // strerror's texts come from glibc's own catalogue, in the locale's
  // encoding otherwise; with LC_CTYPE left at C that would be question marks.
  ::bind_textdomain_codeset("libc", "UTF-8");
  SetMessageLookup(Gettext);
}
