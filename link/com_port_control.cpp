/*
 * Carries serial line settings to a network server over Telnet and reads back what it answers.
 * Requests are built as bytes for the caller to send; received bytes run one at a time through a
 * state machine whose state outlasts each Hear call, so a piece may end anywhere, even between an
 * IAC and its verb. Option verbs queue replies until TakeReplies, while complete subnegotiations
 * update the stored answers, the hold-back flag and the transmitter flag. Ask clears the stored
 * answer of its command, so Answer then speaks only of what was heard after it.
 */
#include "link/com_port_control.h"

#include <algorithm>
#include <utility>

#include "link/speed_text.h"
#include "text/message_text.h"

namespace {

// Added to a command's code in the server's messages: the answer to SetParity, 3, arrives as 103.
constexpr std::uint8_t kServerReply = 100;
// The server's requests to hold back and to go on, as it sends them.
constexpr std::uint8_t kFlowControlSuspend = 8 + kServerReply;
constexpr std::uint8_t kFlowControlResume = 9 + kServerReply;
constexpr std::uint8_t kNotifyLineState = 6 + kServerReply;
// A subnegotiation longer than any answer is no answer; it is not kept.
constexpr std::size_t kLongestKept = 16;
constexpr std::size_t kAskedAtStart = 3;

// Shared by ComPortRequest and HearSubnegotiation, so a value is sent and expected at the same
// length.
std::size_t ValueSize(TComPortCommand command) { return command == TComPortCommand::SetBaudRate ? 4 : 1; }

// Whether the value is a setting of its command that ComPortSettingText
// names in words; 0, with which a client asks for the value, names none.
bool Named(const TComPortSetting& setting) {
  const std::uint32_t v = setting.value;
  switch (setting.command) {
    case TComPortCommand::SetBaudRate:
      return v != 0;
    case TComPortCommand::SetDataSize:
      return v >= 5 && v <= 8;
    case TComPortCommand::SetParity:
      return v >= 1 && v <= 5;
    case TComPortCommand::SetStopSize:
    case TComPortCommand::SetControl:
      return v >= 1 && v <= 3;
    case TComPortCommand::SetLineStateMask:
      return true;
  }
  return false;
}

}  // namespace

std::vector<std::uint8_t> ComPortRequest(const TComPortSetting& setting) {
  std::vector<std::uint8_t> request = {kTelnetIac, kTelnetSb, kTelnetComPortOption,
                                       static_cast<std::uint8_t>(setting.command)};
  // Most significant byte first: 57600 is 0xE100 and goes out as 00 00 E1 00, while one-byte
  // commands send only the low 8 bits.
  for (std::size_t i = ValueSize(setting.command); i-- > 0;) {
    const auto b = static_cast<std::uint8_t>(setting.value >> (8 * i));
    request.push_back(b);
    // An undoubled 0xFF would be read as the start of a Telnet command; a mask of 255 goes out as
    // FF FF.
    if (b == kTelnetIac) request.push_back(kTelnetIac);
  }
  request.push_back(kTelnetIac);
  request.push_back(kTelnetSe);
  return request;
}

std::string ComPortSettingText(const TComPortSetting& setting) {
  const std::uint32_t v = setting.value;
  const std::string n = std::to_string(v);
  switch (setting.command) {
    case TComPortCommand::SetBaudRate:
      return Tr("%s bit/s", {n});
    case TComPortCommand::SetDataSize:
      return Named(setting) ? Tr("%s data bits", {n}) : Tr("data size %s", {n});
    case TComPortCommand::SetParity: {
      static constexpr std::string_view kNames[] = {"",
                                                    TrLater("no parity"),
                                                    TrLater("odd parity"),
                                                    TrLater("even parity"),
                                                    TrLater("mark parity"),
                                                    TrLater("space parity")};
      // Named admits only 1 to 5 here, which keeps the index inside kNames; entry 0 is a filler
      // that lines the names up with their codes.
      return Named(setting) ? Tr(kNames[v]) : Tr("parity %s", {n});
    }
    case TComPortCommand::SetStopSize:
      return v == 1   ? Tr("1 stop bit")
             : v == 2 ? Tr("2 stop bits")
             : v == 3 ? Tr("1.5 stop bits")
                      : Tr("stop size %s", {n});
    case TComPortCommand::SetControl:
      return v == 1   ? Tr("no flow control")
             : v == 2 ? Tr("XON/XOFF flow control")
             : v == 3 ? Tr("hardware flow control")
                      : Tr("flow control %s", {n});
    case TComPortCommand::SetLineStateMask:
      return Tr("line state mask %s", {n});
  }
  return n;
}

bool ComPortConfirms(const TComPortSetting& asked, std::uint32_t answered) {
  if (asked.command == TComPortCommand::SetBaudRate)
    return SpeedWithinTolerance(answered, static_cast<int>(asked.value));
  return answered == asked.value;
}

std::string ComPortRefusalText(const TComPortSetting& asked, std::uint32_t answered) {
  const TComPortSetting set{asked.command, answered};
  // A speed answer of 0 takes this branch and reads "the server refused 57600 bit/s (it answered 0
  // bit/s)"; an answer of 19200 takes the one below.
  if (!Named(set))
    return Tr("the server refused %s (it answered %s)", {ComPortSettingText(asked), ComPortSettingText(set)});
  return Tr("the server set %s, not %s", {ComPortSettingText(set), ComPortSettingText(asked)});
}

TComPortSession::TComPortSession() {
  using TSide = TTelnetOption::TSide;
  // The first kAskedAtStart are asked for at the start.
  options_ = {
      {kTelnetComPortOption, TSide::Ours, true},
      {kTelnetBinary, TSide::Ours, true},
      {kTelnetBinary, TSide::Theirs, true},
      // Harmless either way; servers offer it at once.
      {kTelnetSuppressGoAhead, TSide::Ours, true},
      {kTelnetSuppressGoAhead, TSide::Theirs, true},
  };
}

std::vector<std::uint8_t> TComPortSession::Start() {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < kAskedAtStart; ++i) {
    const std::vector<std::uint8_t> ask = options_[i].Ask();
    out.insert(out.end(), ask.begin(), ask.end());
  }
  return out;
}

void TComPortSession::Hear(std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) HearByte(b);
}

std::vector<std::uint8_t> TComPortSession::TakeReplies() { return std::exchange(replies_, {}); }

// Index 0 holds because the constructor lists COM-PORT-OPTION first and Option only appends;
// BinaryOut relies on index 1 in the same way.
TTelnetOption::TState TComPortSession::ComPortControl() const { return options_[0].State(); }

bool TComPortSession::BinaryOut() const { return options_[1].State() == TTelnetOption::TState::On; }

std::vector<std::uint8_t> TComPortSession::Ask(const TComPortSetting& setting) {
  answers_[static_cast<std::size_t>(setting.command)].reset();
  return ComPortRequest(setting);
}

std::optional<std::uint32_t> TComPortSession::Answer(TComPortCommand command) const {
  return answers_[static_cast<std::size_t>(command)];
}

void TComPortSession::HearByte(std::uint8_t b) {
  switch (read_) {
    case TRead::Data:
      if (b == kTelnetIac) read_ = TRead::Iac;
      return;
    case TRead::Iac:
      // Relies on WILL, WONT, DO and DONT having consecutive codes, 251 to 254.
      if (b >= kTelnetWill && b <= kTelnetDont) {
        verb_ = b;
        read_ = TRead::Verb;
      } else if (b == kTelnetSb) {
        sub_.clear();
        read_ = TRead::Sub;
      } else {
        read_ = TRead::Data;  // a doubled 0xFF of data, or a command without an option
      }
      return;
    case TRead::Verb:
      HearVerb(verb_, b);
      read_ = TRead::Data;
      return;
    case TRead::Sub:
      if (b == kTelnetIac) {
        read_ = TRead::SubIac;
      } else if (sub_.size() <= kLongestKept) {
        // Storing stops at 17 bytes, one more than kLongestKept, so the size itself tells
        // HearSubnegotiation that this one was too long and must be dropped whole.
        sub_.push_back(b);
      }
      return;
    case TRead::SubIac:
      if (b == kTelnetIac) {
        if (sub_.size() <= kLongestKept) sub_.push_back(b);
        read_ = TRead::Sub;
      } else if (b == kTelnetSe) {
        HearSubnegotiation();
        read_ = TRead::Data;
      } else {
        // A broken subnegotiation ends here; the byte is read as a command.
        read_ = TRead::Iac;
        // The second call runs in state Iac, which never calls HearByte again, so the recursion
        // stops at one level.
        HearByte(b);
      }
      return;
  }
}

void TComPortSession::HearVerb(std::uint8_t verb, std::uint8_t option) {
  // The lookup needs the side as well as the code, as BINARY and SUPPRESS-GO-AHEAD have an entry
  // for each side.
  const std::vector<std::uint8_t> reply = Option(option, SideOfVerb(verb)).Hear(verb);
  replies_.insert(replies_.end(), reply.begin(), reply.end());
}

void TComPortSession::HearSubnegotiation() {
  if (sub_.size() < 2 || sub_.size() > kLongestKept || sub_[0] != kTelnetComPortOption) return;
  const std::uint8_t code = sub_[1];
  if (code == kFlowControlSuspend) suspended_ = true;
  if (code == kFlowControlResume) suspended_ = false;
  if (code == kNotifyLineState && sub_.size() == 3)
    transmitterEmpty_ = (sub_[2] & kLineStateTransmitterEmpty) != 0;
  // Lets through 101 to 105 and 110, so the index into answers_ stays at 10 or below; 106, 108 and
  // 109 were handled above and answer no command.
  const bool answer = (code > kServerReply && code <= kServerReply + 5) ||
                      code == kServerReply + static_cast<std::uint8_t>(TComPortCommand::SetLineStateMask);
  if (!answer) return;
  const auto command = static_cast<TComPortCommand>(code - kServerReply);
  // An answer of the wrong length is ignored and the stored one stays as it was: a speed needs 6
  // bytes here, the others 3.
  if (sub_.size() != 2 + ValueSize(command)) return;
  std::uint32_t value = 0;
  for (std::size_t i = 2; i < sub_.size(); ++i) value = value << 8 | sub_[i];
  answers_[code - kServerReply] = value;
}

// The reference is good only until the next new entry, because emplace_back may move the vector's
// elements; HearVerb uses it at once.
TTelnetOption& TComPortSession::Option(std::uint8_t code, TTelnetOption::TSide side) {
  auto it = std::find_if(options_.begin(), options_.end(),
                         [&](const TTelnetOption& o) { return o.Code() == code && o.Side() == side; });
  if (it != options_.end()) return *it;
  // One we do not know: refused whenever the server asks for it.
  return options_.emplace_back(code, side, false);
}
