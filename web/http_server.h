#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "web/web_exchange.h"

// The address cannot be listened on: what() names it and says why.
class EWebListenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What one connection and the whole server may take.
struct TWebLimits {
  std::size_t bodyBytes = 1 << 20;     // more: 413
  std::size_t headerBytes = 16 << 10;  // the request line and headers; more: 431
  // Each request must arrive whole within this, and each answer leave;
  // an idle kept-alive connection is closed after it too.
  std::chrono::milliseconds timeout{10000};
  int connections = 128;  // beyond these, a new connection is closed at once
  int threads = 4;        // for GET; every other request is handled one at a time on one more
};

// An HTTP/1.1 server (Boost.Beast) that hands each whole request to
// `handler` and sends back its answer with WebSafetyHeaders. The network is
// read and written on two threads of its own that never wait: slow clients
// cost only their connection, up to TWebLimits. GET and HEAD are handled
// on a pool of TWebLimits::threads; POST and the rest one at a time, in the
// order they came, on a thread of their own, so that a slow save, send or
// login never holds up the page. A body beyond the limit is answered 413, a
// malformed request 400, headers beyond the limit 431, each with the
// connection closed; a handler that throws gives 500.
class TWebServer {
 public:
  using THandler = std::function<TWebResponse(const TWebRequest&)>;

  // Listens on `host` ("127.0.0.1", "0.0.0.0", "::") and `port` (0: any
  // free one) and serves at once. Throws EWebListenError.
  TWebServer(const std::string& host, std::uint16_t port, THandler handler, TWebLimits limits = {});
  // Stop().
  ~TWebServer();
  TWebServer(const TWebServer&) = delete;
  TWebServer& operator=(const TWebServer&) = delete;

  // The port it listens on.
  std::uint16_t Port() const;

  // Stops listening, closes every connection and waits for the handlers at
  // work to return.
  void Stop();

  // The listener, the connections and the threads (http_server.cpp).
  struct TState;

 private:
  std::shared_ptr<TState> state_;
};
