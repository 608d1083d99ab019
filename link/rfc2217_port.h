#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "link/serial_port.h"

// What is known of the servers, and what follows from it:
// - A server answers each setting with the value it has set. ser2net, for
//   one, applies a new parity at once, also while bytes written before it
//   are still in its UART, and the protocol has no way to ask whether they
//   have left. So before a parity change the port waits until the server
//   has acknowledged every byte and their line time plus a pause has passed
//   since they were handed over; a server slow to drain its UART needs a
//   longer pause.
// - A server that takes SET-LINESTATE-MASK for "transmitter empty" tells
//   when its UART has sent the last bit; the port then also waits for that
//   word, within the answer bound, before a parity change and in Drain.
//   Without it the delivery is not confirmed (DeliveryConfirmed). ser2net
//   4.3 answers the mask with NOTIFY-LINESTATE 0 instead of taking it, and
//   tells nothing after.
// - ser2net flushes the line's output when the connection closes: the
//   port's Drain waits as long as the line needs for what was written.
// - A server that does not do binary transmission takes a CR as the start
//   of a line end; such a CR goes as CR NUL.

// Bounds and pause of a network serial port.
struct TRfc2217Options {
  std::chrono::milliseconds connectBound{5000};  // to connect
  std::chrono::milliseconds answerBound{3000};   // for each answer of the server
  // After the line time of what was written, before a parity change.
  std::chrono::milliseconds parityPause{10};
};

// Whether `device` names a network serial server: "rfc2217://HOST:PORT".
bool IsRfc2217Device(std::string_view device);

// The server that `device` names, as "host:port" with the host in lower
// case and out of its brackets and the port a plain number (so that
// "rfc2217://Panel:04000/" and "rfc2217://panel:4000" agree); nullopt when
// `device` is no rfc2217://HOST:PORT.
std::optional<std::string> Rfc2217Server(std::string_view device);

// A port on the Telnet COM Port Control server (RFC 2217) at
// "rfc2217://HOST:PORT" (an IPv6 address in brackets), named by that text.
// Connects within options.connectBound and negotiates COM port control
// within options.answerBound. No port when that fails; the failure's text
// says why: "Connection refused", "no answer within 5 s (connection timed
// out)", "the server does not do COM port control (RFC 2217): it refused
// the option", "not rfc2217://HOST:PORT".
// Its ApplyLineSettings asks the server for the speed, 8 data bits, one
// stop bit, no flow control and the parity, and waits for each to be
// confirmed within options.answerBound: ELinkError "rfc2217://...: the
// server set even parity, not mark parity" or "...: the server did not
// confirm mark parity within 3 s". Write doubles every 0xFF byte, as Telnet
// requires, and fails when the server closes the connection or takes
// nothing within the drain bound. Drain returns once the server has
// acknowledged every byte and their line time has passed, and, from a server
// that took the line-state mask, once it has told its transmitter empty or
// options.answerBound has passed; DeliveryConfirmed says whether every
// Drain heard that word.
TPortOpening OpenRfc2217Device(const std::string& device, const TRfc2217Options& options = {});
