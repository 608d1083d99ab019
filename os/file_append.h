#pragma once

#include <string>
#include <string_view>

// Adds `line` (which ends with a line break) at the end of the file at
// `path`, made when missing with the permission bits a new file gets, in
// one write, flushed to disk before it returns. When the file's last byte is
// no line break (a write cut short by a crash), one is put first, so that
// the new line never joins a torn one. Throws EInOutError; the file may then
// hold part of the line.
void AppendLineToFile(const std::string& path, std::string_view line);
