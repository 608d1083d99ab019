#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "os/unique_fd.h"

// What the serial line and the virtual panel open: terminals, pseudo-
// terminals, and whatever else a path names. Reading, writing and setting up
// the open terminal stay with its owner.

// The descriptor of open(path, flags), never the process's controlling
// terminal and closed on exec, retried when a signal interrupts it. Not
// open, with errno as open left it, when it fails.
TUniqueFd OpenDeviceFd(const std::string& path, int flags);

// Takes flock's exclusive lock on the open file of `fd` without waiting:
// true once it is held, false with errno set (EWOULDBLOCK: another open file
// holds it). The lock goes with the open file's last descriptor, and with
// the process.
bool LockExclusiveNow(int fd);

// Whether anything has the name `path`, a symbolic link whose target is
// gone included.
bool NameExists(const std::string& path);

// The device number of the character device `fd` is open on; nullopt for
// anything else, and when fstat fails.
std::optional<dev_t> CharacterDeviceOf(int fd);

// A new pseudo-terminal's master side, its slave granted and unlocked and
// its path in `slavePath` (/dev/pts/3). Not open, with errno set, when there
// is none.
TUniqueFd OpenPseudoTerminalMaster(std::string& slavePath);
