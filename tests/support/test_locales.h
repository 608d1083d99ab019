#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// zh_CN.UTF-8 and en_US.UTF-8 made in `folder` with localedef, for LOCPATH:
// the machines that run the tests need have no Chinese locale installed.
// True when both were made.
inline bool MakeTestLocales(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (const char* name : {"zh_CN", "en_US"}) {
    const std::string command = std::string("localedef -i ") + name + " -f UTF-8 '" + folder.string() + "/" +
                                name + ".UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return false;
  }
  return true;
}

// A shell's prefix for a command run in `locale` (LANG=zh_CN.UTF-8, or
// LANGUAGE=zh_CN:en LANG=en_US.UTF-8) with the locales of MakeTestLocales
// in `folder`; whatever locale the test itself runs in is left out.
inline std::string InLocale(const std::filesystem::path& folder, const std::string& locale) {
  return "env -u LANG -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LC_CTYPE LOCPATH='" + folder.string() + "' " +
         locale;
}
