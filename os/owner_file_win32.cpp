/*
 * Hands the whole write to the system file store's ReplaceFile.
 */
#include "os/owner_file.h"
#include "os/file_store.h"

void WriteOwnerOnlyFile(const std::string& path, std::string_view bytes) {
  SystemFileStore().ReplaceFile(path, bytes);
}
