/*
 * Fills a string in one call, with no loop, as BCryptGenRandom fills the whole buffer or fails.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <stdexcept>

#include "web/random_bytes.h"
#include "text/message_text.h"

std::string RandomBytes(std::size_t count) {
  std::string bytes(count, '\0');
  // The system-preferred flag requires the null algorithm handle.
  if (BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(bytes.data()), static_cast<ULONG>(count),
                      BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
    throw std::runtime_error(Tr("the system gives no random bytes"));
  return bytes;
}
