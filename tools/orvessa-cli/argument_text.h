#pragma once

#include <string>
#include <vector>

// The program's arguments, argv[0] first, in UTF-8 as the tool holds every
// text: on Windows from the wide command line, since the narrow argv has
// already lost what the ANSI code page lacks ("?" for a "ゆ" in a path);
// elsewhere argv as the system handed it over, which terminals, desktops and
// scripts send in UTF-8 (the locale is no guide: cron and a bare system give
// the C locale, which would make every Chinese argument invalid).
std::vector<std::string> ProgramArguments(int argc, char** argv);
