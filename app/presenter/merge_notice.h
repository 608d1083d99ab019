#pragma once

#include <string>
#include <vector>

// What the error box says after a save that kept this window's values
// where another program had changed the same fields of the settings file
// `path` since the window read it (`lines`, the fields' lines in the file,
// TSettingsMerge::bothChanged), or had left it unreadable (`lines` empty):
// the file as it was is kept as "<path>.bak". In Chinese, as the window is;
// UTF-8, as error messages are.
std::string MergeNotice(const std::string& path, const std::vector<int>& lines);
