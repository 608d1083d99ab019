#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "os/file_lock.h"
#include "text/message_text.h"

// What a name in the file system stands for.
enum class TFileKind { None, Regular, Directory, Pipe, Device, Socket };

// Whole-file access, one backend per platform: the settings file, and every
// file the tool reads or writes, go through here.
class TFileStore {
 public:
  // A settings file, a spreadsheet or a rota is a few KB; one beyond this
  // holds no roster.
  static constexpr std::size_t kMaxFileBytes = 1 << 20;
  // The system text of the "I/O error 223" for a file beyond it.
  static constexpr std::string_view kTooLargeText = TrLater("more than 1 MiB");

  virtual ~TFileStore() = default;

  // The bytes of the regular file at `path` (symbolic links followed), or
  // nullopt when there is none: no such name, or a directory, FIFO, device
  // or socket, which are opened without waiting for anything (a FIFO not at
  // all, so that what its writer writes is left for the read that follows).
  // Throws EInOutError when opening or reading fails, and "I/O error 223"
  // (file too large) for a file of more than kMaxFileBytes, before reading it.
  // The file is closed again on every way out.
  virtual std::optional<std::string> ReadFile(const std::string& path) = 0;

  // What `path` names, symbolic links followed: None when there is nothing
  // of that name; Pipe for a FIFO and for the pipe a shell's process
  // substitution names. Opens nothing that could wait. Throws EInOutError
  // when it cannot be learnt (a folder on the way that may not be read).
  virtual TFileKind KindOf(const std::string& path) = 0;

  // At most `limit` bytes from the start of whatever `path` opens to (a
  // pipe or a device too), read until its end or the limit. Throws
  // EInOutError, with "File not found" when there is nothing of that name.
  virtual std::string ReadAtMost(const std::string& path, std::size_t limit) = 0;

  // Makes `bytes` the file's whole content.
  // - A regular file is replaced whole: a new file beside it, on disk, then
  //   renamed over it, the rename on disk too, so that a failure leaves the
  //   previous file exactly as it was and nothing beside it, and a power cut
  //   after the return leaves the new one. Only when the rename cannot be put
  //   on disk (the directory's flush fails) is the failure reported with the
  //   new file already in place. A symbolic link stays and the file it
  //   points to is replaced; the permission bits, owner and group are kept.
  // - It is rewritten in place (emptied, written, flushed to disk), and may
  //   then be left partly written by a failure, when the new file cannot be
  //   made beside it (a directory the user may not write), when the owner or
  //   group could not be kept, and when it has several hard links, so that
  //   every link sees the new content.
  // - Anything else that exists (a device, a FIFO, a terminal, or a link to
  //   one) is written in place as any program writes to it; a FIFO nobody
  //   reads fails at once rather than waiting, with the system text
  //   "nothing reads from this FIFO".
  // A file-size limit fails the write ("I/O error 223") rather than ending
  // the program. Temporary files left by a process that no longer runs are
  // removed. Throws EInOutError, with "File access denied" for a directory
  // or a read-only file (whose permission bits grant no write, whoever runs
  // the program).
  virtual void ReplaceFile(const std::string& path, std::string_view bytes) = 0;

  // Moves the file `from` to the name `to`, replacing a file of that name,
  // the move on disk when it returns. Throws EInOutError; when the move was
  // made but could not be put on disk, with the file under its new name.
  virtual void RenameFile(const std::string& from, const std::string& to) = 0;

  // Removes the file `path`; nothing when there is none. Throws EInOutError.
  virtual void RemoveFile(const std::string& path) = 0;

  // Adds `line` at the end of the file, made when missing
  // (AppendLineToFile: one write, a line break first after a torn last line).
  virtual void AppendLine(const std::string& path, std::string_view line) = 0;
  // The lock of `path`'s writers (LockFileForUpdate), held until the result
  // goes: every read-modify-write of a settings file takes it before it
  // reads. Throws EFileLockTimeout when it is not had within `wait`.
  virtual std::unique_ptr<TFileLock> LockForUpdate(const std::string& path,
                                                   std::chrono::milliseconds wait) = 0;
};

// The store of the platform the program runs on.
TFileStore& SystemFileStore();
