#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The bytes of Telnet (RFC 854) that a client of a network serial server
// needs, and its options' negotiation.

inline constexpr std::uint8_t kTelnetIac = 255;  // "interpret as command"
inline constexpr std::uint8_t kTelnetDont = 254;
inline constexpr std::uint8_t kTelnetDo = 253;
inline constexpr std::uint8_t kTelnetWont = 252;
inline constexpr std::uint8_t kTelnetWill = 251;
inline constexpr std::uint8_t kTelnetSb = 250;  // subnegotiation begins
inline constexpr std::uint8_t kTelnetSe = 240;  // subnegotiation ends

inline constexpr std::uint8_t kTelnetBinary = 0;           // RFC 856
inline constexpr std::uint8_t kTelnetSuppressGoAhead = 3;  // RFC 858
inline constexpr std::uint8_t kTelnetComPortOption = 44;   // RFC 2217

// One side of one option: ours (we WILL it, the server says DO) or theirs
// (we say DO, the server WILLs it). Answers the server's requests so that no
// negotiation loops: a request for the state the option is in is not
// answered again (RFC 854's rule), a refusal is never argued with.
class TTelnetOption {
 public:
  enum class TSide { Ours, Theirs };
  enum class TState {
    Off,      // not in effect, not asked for
    Asked,    // we asked; no answer yet
    On,       // in effect
    Refused,  // we asked and the server said no
  };

  // `agree`: whether the option is welcome when the server offers or asks
  // for it; one that is not is refused.
  TTelnetOption(std::uint8_t code, TSide side, bool agree) : code_(code), side_(side), agree_(agree) {}

  std::uint8_t Code() const { return code_; }
  TSide Side() const { return side_; }
  TState State() const { return state_; }

  // Our request for the option (IAC WILL or IAC DO), now Asked; nothing when
  // it is already On or Asked.
  std::vector<std::uint8_t> Ask();

  // Takes the server's WILL, WONT, DO or DONT for this option and side and
  // returns our answer (empty when none is due).
  std::vector<std::uint8_t> Hear(std::uint8_t verb);

 private:
  std::vector<std::uint8_t> Say(bool yes) const;

  std::uint8_t code_;
  TSide side_;
  bool agree_;
  TState state_ = TState::Off;
};

// The server's verb that concerns `side`: DO/DONT speak of our side,
// WILL/WONT of theirs.
TTelnetOption::TSide SideOfVerb(std::uint8_t verb);

// `data` as Telnet carries it: every 0xFF doubled; with `binary` false
// (the server refused binary transmission) also every CR followed by NUL,
// so the server takes it as a bare CR.
std::vector<std::uint8_t> TelnetData(std::span<const std::uint8_t> data, bool binary);
