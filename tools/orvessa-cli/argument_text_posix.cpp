#include "tools/orvessa-cli/argument_text.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>

#include "tools/orvessa-cli/roster_text.h"

namespace {

// The C locale's ASCII is UTF-8 as well, and cron runs jobs in it.
bool IsUtf8Codeset(const std::string& codeset) {
  return codeset == "UTF-8" || codeset == "ANSI_X3.4-1968" || codeset.empty();
}

}  // namespace

std::string RosterLineInCodeset(std::string_view text, const std::string& codeset) {
  if (IsUtf8Codeset(codeset)) return RosterLineFromUtf8(text);
  const iconv_t cd = ::iconv_open("UTF-8", codeset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return RosterLineFromUtf8(text);
  std::string utf8(text.size() * 4, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* out = utf8.data();
  std::size_t outLeft = utf8.size();
  // Four UTF-8 bytes for each byte in is room enough, so a failure is a bad byte.
  const bool ok = ::iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1);
  ::iconv_close(cd);
  if (!ok) throw ERosterTextError("the text is not valid " + codeset);
  utf8.resize(utf8.size() - outLeft);
  return RosterLineFromUtf8(utf8);
}

std::string RosterLineFromArgument(const std::vector<std::string>& verbArgs, std::size_t index) {
  std::setlocale(LC_CTYPE, "");
  return RosterLineInCodeset(verbArgs.at(index), ::nl_langinfo(CODESET));
}
