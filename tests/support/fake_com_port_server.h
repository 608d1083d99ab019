#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// How the fake server below answers.
struct TFakeComPortBehaviour {
  enum class TOption { Agree, Refuse, Silent };
  TOption comPort = TOption::Agree;
  bool refuseBinary = false;
  // The value answered to a setting (command 1..5, the value asked);
  // nullopt: no answer. Without it every setting is confirmed as asked.
  std::function<std::optional<std::uint32_t>(std::uint8_t, std::uint32_t)> answer;
  // Closes the connection once this many data bytes have come.
  std::size_t closeAfterData = SIZE_MAX;
  // After confirming this setting (command, value), asks the client to
  // hold back (FLOWCONTROL-SUSPEND) for this long.
  std::optional<std::pair<std::uint8_t, std::uint32_t>> suspendAfter;
  std::chrono::milliseconds suspendFor{0};
  // SET-LINESTATE-MASK: ignored (as by a server that does not tell its
  // line's state), taken (answered, but nothing is told), or taken and
  // "transmitter empty" told (NOTIFY-LINESTATE) `emptyAfter` after each
  // run of data bytes came, as though its UART took that long.
  enum class TLineState { Ignored, Taken, Told };
  TLineState lineState = TLineState::Ignored;
  std::chrono::milliseconds emptyAfter{0};
  // Reads a byte at a time, so that each event's time is when its own
  // bytes arrived (a read of several takes the time of the last); slow, for
  // short exchanges.
  bool stampEachByte = false;
};

// A Telnet COM Port Control server (RFC 2217) on 127.0.0.1, in a thread of
// its own, for one client: it answers as its behaviour says and records what
// the client sent. Destroying it stops the thread and closes every socket.
class TFakeComPortServer {
 public:
  using TBehaviour = TFakeComPortBehaviour;

  // One thing the client did, in order: "set 3 4" (SET-PARITY mark),
  // "data N" (N data bytes in a row), "WILL 44", "DO 0"; and "told empty"
  // when the server told its transmitter empty. at: when the bytes that
  // completed it reached the server's machine.
  struct TEvent {
    std::string what;
    std::chrono::steady_clock::time_point at;
  };

  explicit TFakeComPortServer(TBehaviour behaviour = TBehaviour()) : behaviour_(std::move(behaviour)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 1) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size) != 0)
      return;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~TFakeComPortServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
  TFakeComPortServer(const TFakeComPortServer&) = delete;
  TFakeComPortServer& operator=(const TFakeComPortServer&) = delete;

  // 0 when no listener could be made.
  int Port() const { return port_; }
  std::string Device() const { return "rfc2217://127.0.0.1:" + std::to_string(port_); }

  // Once the client has gone (or after 10 s): what it did, and its data
  // bytes with 0xFF undoubled (a CR NUL stays as it came).
  std::vector<TEvent> Events() {
    WaitForEnd();
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<std::string> EventNames() {
    std::vector<std::string> names;
    for (const TEvent& e : Events()) names.push_back(e.what);
    return names;
  }
  std::vector<std::uint8_t> Data() {
    WaitForEnd();
    std::lock_guard lock(mutex_);
    return data_;
  }
  // The data bytes come so far, without waiting for the end.
  std::size_t DataSize() {
    std::lock_guard lock(mutex_);
    return data_.size();
  }

 private:
  void WaitForEnd() {
    for (int i = 0; i < 1000 && !ended_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  void Serve() {
    pollfd p{listener_, POLLIN, 0};
    while (!stop_ && ::poll(&p, 1, 20) == 0) {
    }
    if (!stop_) {
      client_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      const int on = 1;
      if (client_ >= 0) ::setsockopt(client_, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
      if (client_ >= 0) Talk();
      if (client_ >= 0) ::close(client_);
    }
    ended_ = true;
  }

  void Talk() {
    constexpr auto kNever = std::chrono::steady_clock::time_point::max();
    auto resumeAt = kNever;
    auto emptyAt = kNever;
    while (!stop_) {
      if (std::chrono::steady_clock::now() >= resumeAt) {
        Send({255, 250, 44, 109, 255, 240});  // FLOWCONTROL-RESUME
        resumeAt = kNever;
      }
      if (std::chrono::steady_clock::now() >= emptyAt) {
        Send({255, 250, 44, 106, 0x60, 255, 240});  // NOTIFY-LINESTATE: both transmit registers empty
        Record("told empty", std::chrono::steady_clock::now());
        emptyAt = kNever;
      }
      pollfd p{client_, POLLIN, 0};
      if (::poll(&p, 1, 10) != 1) continue;
      std::uint8_t buf[4096];
      const ssize_t n = Receive(buf, behaviour_.stampEachByte ? 1 : sizeof buf);
      if (n <= 0) return;
      const std::size_t dataBefore = DataSize();
      for (ssize_t i = 0; i < n; ++i) {
        const std::optional<std::uint32_t> suspended = Hear(buf[i]);
        if (suspended) resumeAt = std::chrono::steady_clock::now() + behaviour_.suspendFor;
        if (data_.size() >= behaviour_.closeAfterData) return;
      }
      if (behaviour_.lineState == TBehaviour::TLineState::Told && DataSize() > dataBefore)
        emptyAt = std::chrono::steady_clock::now() + behaviour_.emptyAfter;
    }
  }

  // What the client sent, and in arrived_ when the kernel received its last
  // part: the thread may read it late on a loaded machine.
  ssize_t Receive(std::uint8_t* buf, std::size_t size) {
    iovec v{buf, size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr m{};
    m.msg_iov = &v;
    m.msg_iovlen = 1;
    m.msg_control = control;
    m.msg_controllen = sizeof control;
    const ssize_t n = ::recvmsg(client_, &m, 0);
    arrived_ = std::chrono::steady_clock::now();
    for (cmsghdr* c = CMSG_FIRSTHDR(&m); n > 0 && c != nullptr; c = CMSG_NXTHDR(&m, c)) {
      if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS) continue;
      timespec t{};
      std::memcpy(&t, CMSG_DATA(c), sizeof t);
      arrived_ = std::chrono::steady_clock::time_point(
          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
              std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec) + steadyFromSystem_));
    }
    return n;
  }

  // Reads one byte of the client's stream; a value when the server has just
  // asked the client to hold back.
  std::optional<std::uint32_t> Hear(std::uint8_t b) {
    switch (read_) {
      case TRead::Data:
        if (b == 255) {
          read_ = TRead::Iac;
          return std::nullopt;
        }
        AddData(b);
        return std::nullopt;
      case TRead::Iac:
        if (b == 255) {
          AddData(b);
          read_ = TRead::Data;
        } else if (b >= 251 && b <= 254) {
          verb_ = b;
          read_ = TRead::Verb;
        } else if (b == 250) {
          sub_.clear();
          read_ = TRead::Sub;
        } else {
          read_ = TRead::Data;
        }
        return std::nullopt;
      case TRead::Verb:
        read_ = TRead::Data;
        HearVerb(verb_, b);
        return std::nullopt;
      case TRead::Sub:
        if (b == 255)
          read_ = TRead::SubIac;
        else
          sub_.push_back(b);
        return std::nullopt;
      case TRead::SubIac:
        if (b == 255) {
          sub_.push_back(b);
          read_ = TRead::Sub;
          return std::nullopt;
        }
        read_ = TRead::Data;
        return b == 240 ? HearSetting() : std::nullopt;
    }
    return std::nullopt;
  }

  void HearVerb(std::uint8_t verb, std::uint8_t option) {
    static const char* const kVerbs[] = {"WILL", "WONT", "DO", "DONT"};
    Record(std::string(kVerbs[verb - 251]) + " " + std::to_string(option));
    using TOption = TBehaviour::TOption;
    if (verb == 251 && option == 44 && behaviour_.comPort != TOption::Silent)
      Send({255, std::uint8_t(behaviour_.comPort == TOption::Agree ? 253 : 254), 44});
    if (verb == 251 && option == 0) Send({255, std::uint8_t(behaviour_.refuseBinary ? 254 : 253), 0});
    if (verb == 253 && option == 0) Send({255, std::uint8_t(behaviour_.refuseBinary ? 252 : 251), 0});
  }

  std::optional<std::uint32_t> HearSetting() {
    if (sub_.size() < 3 || sub_[0] != 44) return std::nullopt;
    const std::uint8_t command = sub_[1];
    std::uint32_t value = 0;
    for (std::size_t i = 2; i < sub_.size(); ++i) value = value << 8 | sub_[i];
    Record("set " + std::to_string(command) + " " + std::to_string(value));
    if (command == 10 && behaviour_.lineState == TBehaviour::TLineState::Ignored) return std::nullopt;
    const std::optional<std::uint32_t> answer =
        behaviour_.answer ? behaviour_.answer(command, value) : std::optional<std::uint32_t>(value);
    if (!answer) return std::nullopt;
    std::vector<std::uint8_t> reply = {255, 250, 44, std::uint8_t(command + 100)};
    for (std::size_t i = sub_.size() - 2; i-- > 0;) {
      reply.push_back(std::uint8_t(*answer >> (8 * i)));
      if (reply.back() == 255) reply.push_back(255);
    }
    reply.insert(reply.end(), {255, 240});
    Send(reply);
    if (behaviour_.suspendAfter != std::pair(command, value)) return std::nullopt;
    Send({255, 250, 44, 108, 255, 240});  // FLOWCONTROL-SUSPEND
    return value;
  }

  void AddData(std::uint8_t b) {
    std::lock_guard lock(mutex_);
    data_.push_back(b);
    if (!events_.empty() && events_.back().what.rfind("data ", 0) == 0) {
      events_.back().what = "data " + std::to_string(std::stoul(events_.back().what.substr(5)) + 1);
      return;
    }
    events_.push_back({"data 1", arrived_});
  }

  // What the client did, at arrived_; what the server did itself, at `at`.
  void Record(std::string what, std::optional<std::chrono::steady_clock::time_point> at = std::nullopt) {
    std::lock_guard lock(mutex_);
    events_.push_back({std::move(what), at.value_or(arrived_)});
  }

  void Send(const std::vector<std::uint8_t>& bytes) {
    ::send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }

  enum class TRead { Data, Iac, Verb, Sub, SubIac };

  TBehaviour behaviour_;
  int listener_ = -1;
  int client_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> ended_{false};
  std::thread thread_;
  TRead read_ = TRead::Data;
  std::uint8_t verb_ = 0;
  std::vector<std::uint8_t> sub_;
  std::mutex mutex_;
  std::vector<TEvent> events_;
  std::vector<std::uint8_t> data_;
  std::chrono::steady_clock::time_point arrived_;
  // The steady clock's reading less the system clock's, taken once, so that
  // the kernel's stamps are on the steady clock and their gaps exact.
  const std::chrono::nanoseconds steadyFromSystem_ = std::chrono::steady_clock::now().time_since_epoch() -
                                                     std::chrono::system_clock::now().time_since_epoch();
};
