#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/telnet.h"

// The COM port control of RFC 2217: the client's settings, the server's
// answers, and the conversation that carries them over Telnet.

// The client's commands. The server answers each with its code plus 100,
// carrying the value it has set.
enum class TComPortCommand : std::uint8_t {
  SetBaudRate = 1,  // four bytes, most significant first
  SetDataSize = 2,
  SetParity = 3,    // 1 none, 2 odd, 3 even, 4 mark, 5 space
  SetStopSize = 4,  // 1 one, 2 two, 3 one and a half
  SetControl = 5,   // 1 no flow control
  // Which changes of the line's state the server tells (NOTIFY-LINESTATE),
  // as bits of the state; the server answers with the mask it took.
  SetLineStateMask = 10,
};

// The bit of the line's state that says the UART has sent its last bit
// ("transmit shift register empty").
inline constexpr std::uint32_t kLineStateTransmitterEmpty = 0x40;

inline constexpr std::uint32_t kComPortMarkParity = 4;
inline constexpr std::uint32_t kComPortSpaceParity = 5;
inline constexpr std::uint32_t kComPortNoFlowControl = 1;

struct TComPortSetting {
  TComPortCommand command;
  std::uint32_t value;
};

// IAC SB COM-PORT-OPTION <command> <value> IAC SE, 0xFF in the value doubled.
std::vector<std::uint8_t> ComPortRequest(const TComPortSetting& setting);

// The setting in words: "57600 bit/s", "8 data bits", "mark parity",
// "1 stop bit", "no flow control"; an unknown value by its number: "parity 9".
std::string ComPortSettingText(const TComPortSetting& setting);

// Whether the server's answer `answered` confirms `asked`: the same value,
// a speed within 2 % (what the server's UART can divide to).
bool ComPortConfirms(const TComPortSetting& asked, std::uint32_t answered);

// Why the answer `answered` to `asked` is no confirmation, for a server that
// gave one: "the server set space parity, not mark parity"; an answer that
// names no setting of its kind (parity 0) is a refusal: "the server refused
// mark parity (it answered parity 0)".
std::string ComPortRefusalText(const TComPortSetting& asked, std::uint32_t answered);

// What a client knows of its conversation with an RFC 2217 server: each
// option's state, the server's last answer to each command, and whether the
// server has asked it to hold back (FLOWCONTROL-SUSPEND). It reads the
// server's bytes in any pieces and says what to send back; the connection is
// elsewhere. Data the server sends (what the serial line received) is
// dropped: the panel never sends any.
class TComPortSession {
 public:
  TComPortSession();

  // The opening requests: WILL COM-PORT-OPTION, WILL BINARY and DO BINARY.
  std::vector<std::uint8_t> Start();

  // Takes bytes from the server; the answers they call for gather in
  // TakeReplies.
  void Hear(std::span<const std::uint8_t> bytes);
  std::vector<std::uint8_t> TakeReplies();

  // The state of our COM-PORT-OPTION: On once the server said DO.
  TTelnetOption::TState ComPortControl() const;
  // Whether our data goes as binary: otherwise a CR is sent as CR NUL.
  bool BinaryOut() const;
  bool Suspended() const { return suspended_; }

  // The bytes that ask the server for `setting`; any answer heard before to
  // the same command is forgotten.
  std::vector<std::uint8_t> Ask(const TComPortSetting& setting);
  // The value of the server's answer to the last request of `command`,
  // once it has come.
  std::optional<std::uint32_t> Answer(TComPortCommand command) const;

  // Whether the line's state the server told last (NOTIFY-LINESTATE) has
  // its transmitter empty; false before it told any, and after
  // ForgetLineState until it tells again.
  bool TransmitterEmpty() const { return transmitterEmpty_; }
  void ForgetLineState() { transmitterEmpty_ = false; }

 private:
  enum class TRead { Data, Iac, Verb, Sub, SubIac };

  void HearByte(std::uint8_t b);
  void HearVerb(std::uint8_t verb, std::uint8_t option);
  void HearSubnegotiation();
  TTelnetOption& Option(std::uint8_t code, TTelnetOption::TSide side);

  std::vector<TTelnetOption> options_;
  std::vector<std::uint8_t> replies_;
  TRead read_ = TRead::Data;
  std::uint8_t verb_ = 0;
  std::vector<std::uint8_t> sub_;             // a subnegotiation so far, after IAC SB
  std::optional<std::uint32_t> answers_[11];  // by command
  bool suspended_ = false;
  bool transmitterEmpty_ = false;
};
