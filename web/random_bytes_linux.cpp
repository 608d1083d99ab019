/*
 * Fills a string from getrandom, looping because one call may give fewer bytes than asked.
 */
#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

#include "web/random_bytes.h"
#include "text/message_text.h"

std::string RandomBytes(std::size_t count) {
  std::string bytes(count, '\0');
  for (std::size_t got = 0; got < count;) {
    const ssize_t n = getrandom(bytes.data() + got, count - got, 0);
    // An interrupted call wrote nothing, so the same remainder is asked for again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error(Tr("the system gives no random bytes"));
    got += static_cast<std::size_t>(n);
  }
  return bytes;
}
