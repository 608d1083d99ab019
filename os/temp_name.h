#pragma once

#include <optional>
#include <string>

// The temporary files a replacement writes beside its target:
// "<target>.tmp-<process id>-<attempt>".
std::string TempFileName(const std::string& target, unsigned long processId, int attempt);

// The process id in `name` when it is a temporary of the file named
// `targetName` (no directory), nullopt for any other name.
std::optional<unsigned long> TempFileOwner(const std::string& name, const std::string& targetName);
