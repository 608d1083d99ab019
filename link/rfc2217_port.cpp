/*
 * Drives a serial port behind a network server as a TPanelPort, using Telnet's COM port control
 * (RFC 2217). OpenRfc2217Device parses the address, connects and negotiates; from then on
 * settings, writes and drains queue bytes in `outbox_`, and PumpUntil trades them with the server
 * while `session_` takes in the answers. Settings come before the first write, because times are
 * reckoned from the speed stored there. When the line falls idle is an estimate, `lineFreeAt_`,
 * which the server's report of an empty transmitter can confirm. A lost connection is an ENetError
 * during opening and an ELinkError afterwards.
 */
#include "link/rfc2217_port.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "link/com_port_control.h"
#include "link/drain_bound.h"
#include "link/link_error.h"
#include "link/net_stream.h"
#include "os/stop_signals.h"

namespace {

using TClock = TNetStream::TClock;
using std::chrono::milliseconds;

// Waits until `when`; a stop signal ends the wait with EStopped.
void SleepUntil(TClock::time_point when) {
  const auto left = std::chrono::ceil<milliseconds>(when - TClock::now());
  if (left.count() > 0) SleepUnlessStopped(left);
}

constexpr std::string_view kScheme = "rfc2217://";

// Rounds up for the messages: 1500 ms reads as 2 s, and 0 as 1 s.
long long WholeSeconds(milliseconds bound) { return std::max<long long>(1, (bound.count() + 999) / 1000); }

class TRfc2217Port final : public TPanelPort {
 public:
  TRfc2217Port(std::unique_ptr<TNetStream> stream, std::string name, const TRfc2217Options& options)
      : stream_(std::move(stream)), name_(std::move(name)), options_(options) {}
  ~TRfc2217Port() override { Close(); }
  TRfc2217Port(const TRfc2217Port&) = delete;
  TRfc2217Port& operator=(const TRfc2217Port&) = delete;

  // COM port control agreed, or ENetError saying why not.
  void Negotiate() {
    // The pump stops as soon as the option leaves Asked, whichever way, so silence and refusal get
    // messages of their own. Not run through Guarded: OpenRfc2217Device expects ENetError.
    Queue(session_.Start());
    const auto deadline = TClock::now() + options_.answerBound;
    const bool answered =
        PumpUntil(deadline, [&] { return session_.ComPortControl() != TTelnetOption::TState::Asked; });
    if (!answered)
      throw ENetError(
          Tr("the server does not do COM port control (RFC 2217): no answer to the option within %s s",
             {std::to_string(WholeSeconds(options_.answerBound))}));
    if (session_.ComPortControl() != TTelnetOption::TState::On)
      throw ENetError(Tr("the server does not do COM port control (RFC 2217): it refused the option"));
  }

  void ApplyLineSettings(int speed, TParity parity) override {
    RequireOpen();
    // Speed 0 would ask the server for its speed rather than set one.
    if (speed <= 0) throw ELinkError(Tr("%s does not accept the speed %s", {name_, std::to_string(speed)}));
    // Bytes written under the old settings may still be on their way; changing parity now could
    // catch them on the line. The pause counts from the estimated end of sending.
    if (unsettled_) {
      Drain();
      SleepUntil(lineFreeAt_ + options_.parityPause);
      unsettled_ = false;
    }
    const TComPortSetting paritySetting{TComPortCommand::SetParity,
                                        parity == TParity::Mark ? kComPortMarkParity : kComPortSpaceParity};
    std::vector<TComPortSetting> settings;
    // Asked first, so that its answer, if any, comes before the settings'.
    const TComPortSetting mask{TComPortCommand::SetLineStateMask, kLineStateTransmitterEmpty};
    // The mask is not among `settings`: its answer is not waited for, and a server that ignores it
    // is still usable.
    if (speed_ == 0) Queue(session_.Ask(mask));
    if (speed != speed_)
      settings.push_back({TComPortCommand::SetBaudRate, static_cast<std::uint32_t>(speed)});
    if (speed_ == 0) {
      settings.push_back({TComPortCommand::SetDataSize, 8});
      settings.push_back({TComPortCommand::SetStopSize, 1});
      settings.push_back({TComPortCommand::SetControl, kComPortNoFlowControl});
    }
    // Only what differs is asked: the first call sends speed, data size, stop size, flow control
    // and parity; a later one that changes just the parity sends that alone.
    if (!parity_ || *parity_ != parity) settings.push_back(paritySetting);
    for (const TComPortSetting& s : settings) Queue(session_.Ask(s));
    const auto deadline = TClock::now() + options_.answerBound;
    Guarded([&] {
      // The result can be ignored, since the loop below finds any setting left unanswered and
      // names it.
      PumpUntil(deadline, [&] {
        return std::all_of(settings.begin(), settings.end(),
                           [&](const TComPortSetting& s) { return session_.Answer(s.command).has_value(); });
      });
    });
    for (const TComPortSetting& s : settings) {
      const std::optional<std::uint32_t> answer = session_.Answer(s.command);
      if (!answer)
        throw ELinkError(
            Tr("%s: the server did not confirm %s within %s s",
               {name_, ComPortSettingText(s), std::to_string(WholeSeconds(options_.answerBound))}));
      if (!ComPortConfirms(s, *answer))
        throw ELinkError(Tr("%s: %s", {name_, ComPortRefusalText(s, *answer)}));
    }
    if (speed_ == 0) {
      const std::optional<std::uint32_t> taken = session_.Answer(mask.command);
      // The server may agree to less than was asked, so the bit itself must be in its answer. No
      // answer counts as no.
      tellsEmpty_ = taken && (*taken & kLineStateTransmitterEmpty) != 0;
    }
    // Stored only after each setting was confirmed; after an exception the next call still sees
    // the old values and asks again.
    speed_ = speed;
    parity_ = parity;
  }

  void Write(std::span<const std::uint8_t> bytes) override {
    RequireOpen();
    // Taken before pumping, as the line may start sending at once. A write at 0 ms needing 100 ms
    // and one at 40 ms needing 50 ms put `lineFreeAt_` at 150 ms: the second queues behind the
    // first.
    const auto start = TClock::now();
    const milliseconds bound = DrainBound(bytes.size(), speed_);
    Queue(TelnetData(bytes, session_.BinaryOut()));
    // An empty transmitter reported earlier says nothing about these bytes; kept, it could make
    // the next Drain believe they were sent.
    session_.ForgetLineState();
    Guarded([&] {
      if (!PumpUntil(start + bound, [&] { return outbox_.empty(); })) Stuck(bound);
    });
    // The line cannot have sent them sooner than this.
    lineFreeAt_ = std::max(lineFreeAt_, start) + LineTime(bytes.size(), speed_);
    unsettled_ = true;
  }

  void Drain() override {
    RequireOpen();
    // The bound covers both what the system still holds and what has not left `outbox_`.
    const milliseconds bound = DrainBound(stream_->Unacknowledged() + outbox_.size(), speed_);
    const auto deadline = TClock::now() + bound;
    Guarded([&] {
      // The kernel says nothing when the server acknowledges; look now and then.
      const bool taken = PumpUntil(
          deadline, [&] { return outbox_.empty() && stream_->Unacknowledged() == 0; }, milliseconds(5));
      if (!taken) Stuck(bound);
    });
    // Acknowledged bytes have reached the server, not yet the panel's line, so the estimated
    // sending time is waited out too.
    SleepUntil(lineFreeAt_);
    if (!unsettled_) return;
    // Only the server knows when its UART is empty, and only it can say so.
    const bool told =
        tellsEmpty_ && Guarded([&] {
          return PumpUntil(TClock::now() + options_.answerBound, [&] { return session_.TransmitterEmpty(); });
        });
    // Never set back to true: one drain after a write without the server's word leaves the whole
    // upload unconfirmed. Without the mask there is no wait for that word.
    if (!told) confirmed_ = false;
  }

  bool DeliveryConfirmed() const override { return confirmed_; }

  const std::string& Name() const override { return name_; }

  // May be called again, as the destructor does. It sends nothing still queued, so Drain has to
  // come first where that matters.
  void Close() override { stream_.reset(); }

 private:
  void RequireOpen() const {
    if (!stream_) throw std::logic_error(name_ + " is closed");
  }

  [[noreturn]] void Stuck(milliseconds bound) const {
    throw ELinkError(Tr("Cannot write to %s: the server took nothing more in %s s",
                        {name_, std::to_string(WholeSeconds(bound))}));
  }

  // Runs `pump`; a failed connection becomes the port's write error.
  template <typename F>
  auto Guarded(F&& pump) -> decltype(pump()) {
    try {
      // Only ENetError is translated; the ELinkError from Stuck passes through as it is.
      return pump();
    } catch (const ENetError& e) {
      throw ELinkError(Tr(kCannotWriteTo, {name_, e.what()}));
    }
  }

  void Queue(const std::vector<std::uint8_t>& bytes) {
    outbox_.insert(outbox_.end(), bytes.begin(), bytes.end());
  }

  // Sends what is queued and hears the server until `done()` or `deadline`;
  // whether done. `look` is how often done() is asked when nothing happens.
  template <typename F>
  bool PumpUntil(TClock::time_point deadline, F&& done, milliseconds look = milliseconds(60000)) {
    for (;;) {
      // Asked before the deadline is looked at, so a condition already met counts even when the
      // time is up.
      if (done()) return true;
      const auto now = TClock::now();
      if (now >= deadline) return false;
      // While the server has suspended sending, writability is not asked for: a writable socket
      // would end each Wait at once and the loop would spin. Reading goes on, so the word to
      // resume is heard.
      const bool toSend = !outbox_.empty() && !session_.Suspended();
      const TNetStream::TReady ready = stream_->Wait(toSend, std::min(deadline, now + look));
      if (ready.readable) {
        session_.Hear(stream_->ReceiveSome());
        // Replies join the end of the queue and so never land inside a command that has been sent
        // in part.
        Queue(session_.TakeReplies());
      }
      if (ready.writable && toSend) {
        const std::size_t n = stream_->SendSome(outbox_);
        // The system may take only part; the rest stays at the front for the next round.
        outbox_.erase(outbox_.begin(), outbox_.begin() + static_cast<std::ptrdiff_t>(n));
      }
    }
  }

  // Null once closed, which is what RequireOpen checks.
  std::unique_ptr<TNetStream> stream_;
  std::string name_;
  TRfc2217Options options_;
  TComPortSession session_;
  std::vector<std::uint8_t> outbox_;  // for the server, in order
  int speed_ = 0;                     // 0 until the first settings
  std::optional<TParity> parity_;
  TClock::time_point lineFreeAt_{};  // when the line may have sent what was written
  bool unsettled_ = false;           // written since the last settings
  bool tellsEmpty_ = false;          // the server took the mask for an empty transmitter
  bool confirmed_ = true;            // every drain heard it say so
};

struct TAddress {
  std::string host;
  std::string port;
};

std::optional<TAddress> ParseAddress(std::string_view device) {
  if (!device.starts_with(kScheme)) return std::nullopt;
  std::string_view rest = device.substr(kScheme.size());
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  const std::size_t colon = rest.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string_view host = rest.substr(0, colon);
  const std::string_view port = rest.substr(colon + 1);
  if (host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  // Five digits at most keep std::stoi within range; 99999 gets past this and fails the check
  // against 65535.
  const bool digits = !port.empty() && port.size() <= 5 &&
                      std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (host.empty() || !digits || std::stoi(std::string(port)) == 0 || std::stoi(std::string(port)) > 65535)
    return std::nullopt;
  return TAddress{std::string(host), std::string(port)};
}

}  // namespace

bool IsRfc2217Device(std::string_view device) { return device.starts_with(kScheme); }

std::optional<std::string> Rfc2217Server(std::string_view device) {
  const std::optional<TAddress> address = ParseAddress(device);
  if (!address) return std::nullopt;
  std::string host = address->host;
  for (char& c : host)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return host + ":" + std::to_string(std::stoi(address->port));
}

TPortOpening OpenRfc2217Device(const std::string& device, const TRfc2217Options& options) {
  auto failure = [&](const std::string& why) { return TPortFailure{TPortFault::Other, device, 0, why}; };
  const std::optional<TAddress> address = ParseAddress(device);
  if (!address) return failure(Tr("not rfc2217://HOST:PORT"));
  try {
    auto port = std::make_unique<TRfc2217Port>(
        ConnectTcp(address->host, address->port, TClock::now() + options.connectBound), device, options);
    // If this throws, the unique_ptr destroys the port and with it the connection, and the caller
    // gets a failure instead of a half-open port.
    port->Negotiate();
    return port;
  } catch (const ENetError& e) {
    return failure(e.what());
  }
}
