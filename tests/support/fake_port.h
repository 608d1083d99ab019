#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "link/link_error.h"
#include "link/serial_port.h"

// What a fake port and the pause saw, one line per call: "mode 57600 mark",
// "byte 01", "frame" (a write of 2,304 bytes), "write N", "pause 10", "drain",
// "close".
// The bytes of every write are kept in `bytes`.
struct TPortLog {
  std::vector<std::string> calls;
  std::vector<std::uint8_t> bytes;
};

// A port that records its calls; call number `failingCall` (counting
// ApplyLineSettings, Write and Drain from 0) throws ELinkError(`failure`) instead.
class TFakePort final : public TPanelPort {
 public:
  static constexpr const char* kFailure = "Cannot write to com1: Input/output error";

  TFakePort(std::shared_ptr<TPortLog> log, int failingCall = -1, std::string failure = kFailure)
      : log_(std::move(log)), failingCall_(failingCall), failure_(std::move(failure)) {}
  ~TFakePort() override { Close(); }

  void ApplyLineSettings(int speed, TParity parity) override {
    Fail();
    log_->calls.push_back("mode " + std::to_string(speed) + (parity == TParity::Mark ? " mark" : " space"));
  }
  void Write(std::span<const std::uint8_t> bytes) override {
    Fail();
    char text[16];
    if (bytes.size() == 1)
      std::snprintf(text, sizeof text, "byte %02x", bytes[0]);
    else if (bytes.size() == 2304)
      std::snprintf(text, sizeof text, "frame");
    else
      std::snprintf(text, sizeof text, "write %zu", bytes.size());
    log_->calls.push_back(text);
    log_->bytes.insert(log_->bytes.end(), bytes.begin(), bytes.end());
  }
  void Drain() override {
    Fail();
    log_->calls.push_back("drain");
  }
  const std::string& Name() const override { return name_; }
  void Close() override {
    if (closed_) return;
    closed_ = true;
    log_->calls.push_back("close");
  }

 private:
  void Fail() {
    // Built in place: GCC 12 at -O3 warns falsely (-Warray-bounds) of the
    // move of a temporary string once GoogleTest's headers come first.
    if (closed_) log_->calls.emplace_back("call after close");
    if (calls_++ == failingCall_) throw ELinkError(failure_);
  }

  std::shared_ptr<TPortLog> log_;
  int failingCall_;
  std::string failure_;
  int calls_ = 0;
  bool closed_ = false;
  std::string name_ = "com1";
};
