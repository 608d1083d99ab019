/*
 * Tracks the negotiation of a Telnet option as a small state machine and escapes data for the
 * connection. Ask and Hear update the state and return the command bytes; sending them is left to
 * the caller.
 */
#include "link/telnet.h"

std::vector<std::uint8_t> TTelnetOption::Ask() {
  // Off and Refused both go on, so a refused option can be asked for again.
  if (state_ == TState::On || state_ == TState::Asked) return {};
  state_ = TState::Asked;
  return Say(true);
}

std::vector<std::uint8_t> TTelnetOption::Hear(std::uint8_t verb) {
  const bool yes = verb == kTelnetDo || verb == kTelnetWill;
  switch (state_) {
    case TState::Asked:
      // The answer to our request: no reply to an answer.
      state_ = yes ? TState::On : TState::Refused;
      return {};
    case TState::On:
      if (yes) return {};
      state_ = TState::Off;
      return Say(false);
    case TState::Off:
    case TState::Refused:
      if (!yes) return {};
      // The state is left alone, so a repeated offer is refused again each time.
      if (!agree_) return Say(false);
      state_ = TState::On;
      return Say(true);
  }
  return {};
}

std::vector<std::uint8_t> TTelnetOption::Say(bool yes) const {
  // Our side speaks WILL/WONT, theirs DO/DONT: refusing option 0 on our side gives 255, 252, 0.
  const std::uint8_t verb =
      side_ == TSide::Ours ? (yes ? kTelnetWill : kTelnetWont) : (yes ? kTelnetDo : kTelnetDont);
  return {kTelnetIac, verb, code_};
}

TTelnetOption::TSide SideOfVerb(std::uint8_t verb) {
  return verb == kTelnetDo || verb == kTelnetDont ? TTelnetOption::TSide::Ours : TTelnetOption::TSide::Theirs;
}

std::vector<std::uint8_t> TelnetData(std::span<const std::uint8_t> data, bool binary) {
  std::vector<std::uint8_t> out;
  out.reserve(data.size() + data.size() / 8);
  for (std::uint8_t b : data) {
    out.push_back(b);
    if (b == kTelnetIac) out.push_back(kTelnetIac);
    // With `binary` false, FF 0D becomes FF FF 0D 00.
    if (b == '\r' && !binary) out.push_back(0);
  }
  return out;
}
