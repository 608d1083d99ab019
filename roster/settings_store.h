#pragma once

#include <optional>
#include <string>
#include <string_view>

// Whole-file access to the settings file, one backend per platform.
class TSettingsStore {
 public:
  virtual ~TSettingsStore() = default;

  // The file's bytes, or nullopt when no file of that name exists (a
  // directory of that name counts as none). The file is closed again on
  // every way out. Throws EInOutError when opening or reading fails.
  virtual std::optional<std::string> ReadFile(const std::string& path) = 0;

  // Makes `bytes` the file's whole content, or leaves the previous file
  // exactly as it was and nothing new beside it: on a failure no half-written
  // file is ever in its place. A symbolic link stays and the file it points
  // to is replaced; the permission bits are kept. Throws EInOutError, with
  // "File access denied" for a directory or a read-only file (whose
  // permission bits grant no write, whoever runs the program).
  virtual void ReplaceFile(const std::string& path, std::string_view bytes) = 0;

  // Moves the file `from` to the name `to`, replacing a file of that name.
  // Throws EInOutError.
  virtual void RenameFile(const std::string& from, const std::string& to) = 0;
};

// The store of the platform the program runs on.
TSettingsStore& SystemSettingsStore();
