// Feeds any bytes, in pieces, to what hears a network serial server (RFC
// 2217 over Telnet): it must never crash or read out of bounds, never
// answer a byte with more than a bounded reply (no negotiation loop), and
// keep as an answer only a value of the command's own size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "link/com_port_control.h"
#include "link/telnet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  TComPortSession session;
  (void)session.Start();
  // The first byte says where the pieces end and which settings are asked.
  const std::size_t piece = data[0] % 16 + 1;
  const TComPortCommand asked = static_cast<TComPortCommand>(data[0] % 5 + 1);
  (void)session.Ask({asked, 57600});
  std::span<const std::uint8_t> rest(data + 1, size - 1);
  while (!rest.empty()) {
    const std::size_t n = rest.size() < piece ? rest.size() : piece;
    session.Hear(rest.first(n));
    // Each option is answered at most once per verb heard: 3 bytes for
    // every 3 heard, and never more than the bytes heard allow.
    if (session.TakeReplies().size() > 3 * n + 3) std::abort();
    rest = rest.subspan(n);
  }
  for (int command = 2; command <= 5; ++command) {
    const auto answer = session.Answer(static_cast<TComPortCommand>(command));
    if (answer && *answer > 0xFF) std::abort();
  }
  (void)TelnetData(std::span(data, size), session.BinaryOut());
  return 0;
}
