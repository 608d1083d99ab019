/*
 * Serves HTTP with two I/O threads and two handler pools. Accept takes one connection at a time
 * and gives each TConnection its own strand; there Read, OnRead and Write follow one another,
 * while the handler runs on a pool thread and posts its answer back. TState is shared by all of
 * them: its connection count and stop flag are atomic, and its handler may be called from several
 * threads at once. Stop ends the I/O threads before it closes the acceptor and joins the pools.
 */
#include "web/http_server.h"

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "web/beast.h"
#include "text/message_text.h"

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

// Declared in the order they are needed: what the connections touch as they
// go outlives the context that holds them.
struct TWebServer::TState {
  TState(THandler h, TWebLimits l)
      : handler(std::move(h)), limits(l), pool(static_cast<std::size_t>(l.threads)) {}

  THandler handler;
  TWebLimits limits;
  std::atomic<int> connections{0};
  net::io_context io;
  tcp::acceptor acceptor{io};
  net::steady_timer acceptPause{io};
  net::thread_pool pool;
  net::thread_pool serial{1};
  std::vector<std::thread> ioThreads;
  std::atomic<bool> stopped{false};
};

namespace {

using TState = TWebServer::TState;

// How long a refused request's remaining bytes are read and dropped, so
// that the client, still sending, gets to read the refusal.
constexpr std::chrono::seconds kDrainTime{2};

// The address that the client reached, IPv4 as such on a dual-stack socket.
std::string AddressText(const net::ip::address& address) {
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    return net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6()).to_string();
  return address.to_string();
}

// One client connection, kept alive by the shared_ptr in whichever callback is pending; when none
// is left it is destroyed and the count goes down. Its reads and writes run on the stream's
// strand, so they need no lock.
class TConnection : public std::enable_shared_from_this<TConnection> {
 public:
  TConnection(tcp::socket socket, TState& state) : stream_(std::move(socket)), state_(state) {
    ++state_.connections;
  }
  ~TConnection() { --state_.connections; }

  void Start() {
    // shared_from_this needs an owning shared_ptr, so the first read cannot start in the
    // constructor; dispatch runs it on the strand.
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->Read(); });
  }

 private:
  enum class TThen { Read, Close, Drain };

  void Read() {
    // A parser reads a single message, so each request gets a new one. buffer_ stays, as it may
    // already hold the start of the next request.
    parser_.emplace();
    parser_->body_limit(state_.limits.bodyBytes);
    parser_->header_limit(static_cast<std::uint32_t>(state_.limits.headerBytes));
    stream_.expires_after(state_.limits.timeout);
    http::async_read(stream_, buffer_, *parser_,
                     beast::bind_front_handler(&TConnection::OnRead, shared_from_this()));
  }

  void OnRead(beast::error_code ec, std::size_t) {
    if (ec == http::error::body_limit) return Refuse(413, "413 Payload Too Large");
    if (ec == http::error::header_limit) return Refuse(431, "431 Request Header Fields Too Large");
    // These two belong to the category tested below as well, so they must come first: a client
    // that simply left gets no 400.
    if (ec == http::error::end_of_stream || ec == http::error::partial_message) return Close();
    if (ec && ec.category() == http::make_error_code(http::error::bad_method).category())
      return Refuse(400, "400 Bad Request");
    if (ec) return Close();

    auto& message = parser_->get();
    if (message.count(http::field::host) > 1) return Refuse(400, "400 Bad Request");
    TWebRequest request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    request.host = std::string(message[http::field::host]);
    if (message.find(http::field::origin) != message.end())
      request.origin = std::string(message[http::field::origin]);
    // Several Cookie headers are joined as "a=1; b=2", the form that CookieValue splits.
    for (auto [at, end] = message.equal_range(http::field::cookie); at != end; ++at)
      request.cookie += (request.cookie.empty() ? "" : "; ") + std::string(at->value());
    request.contentType = std::string(message[http::field::content_type]);
    request.body = std::move(message.body());
    beast::error_code local;
    const tcp::endpoint endpoint = stream_.socket().local_endpoint(local);
    if (!local) request.localAddress = AddressText(endpoint.address());
    keepAlive_ = message.keep_alive();
    version_ = message.version();

    const bool reads = message.method() == http::verb::get || message.method() == http::verb::head;
    auto handle = [self = shared_from_this(), request = std::move(request)] {
      TWebResponse response;
      try {
        response = self->state_.handler(request);
      } catch (...) {
        // An exception must not leave a pool thread, where it would end the process.
        response = PlainAnswer(500, "500 Internal Server Error");
      }
      // The stream belongs to its strand, so the answer is posted back there instead of being
      // written from the pool thread. keepAlive_ decides between another Read and Close.
      net::post(self->stream_.get_executor(), [self, response = std::move(response)]() mutable {
        self->Write(std::move(response), self->keepAlive_ ? TThen::Read : TThen::Close);
      });
    };
    if (reads)
      net::post(state_.pool, std::move(handle));
    else
      net::post(state_.serial, std::move(handle));
  }

  // Part of the refused request may still be unread, so the connection cannot carry another one:
  // the answer announces the close, and Drain follows.
  void Refuse(int status, const char* text) {
    keepAlive_ = false;
    Write(PlainAnswer(status, text), TThen::Drain);
  }

  void Write(TWebResponse response, TThen then) {
    // Shared with the completion callback, because async_write keeps only a reference to the
    // message.
    auto message = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(response.status), version_ ? version_ : 11);
    for (const auto& [name, value] : WebSafetyHeaders()) message->insert(name, value);
    message->set(http::field::content_type, response.contentType);
    // insert adds beside a field of the same name rather than replacing it, so a handler may send
    // more than one Set-Cookie.
    for (const auto& [name, value] : response.headers) message->insert(name, value);
    message->body() = std::move(response.body);
    message->keep_alive(then == TThen::Read);
    message->prepare_payload();
    // A new deadline, so time spent in the handler does not count against the write.
    stream_.expires_after(state_.limits.timeout);
    http::async_write(stream_, *message,
                      [self = shared_from_this(), message, then](beast::error_code ec, std::size_t) {
                        if (ec || then == TThen::Close) return self->Close();
                        if (then == TThen::Drain) return self->Drain();
                        self->Read();
                      });
  }

  // Reads and drops what the client still sends, for a short while, then closes.
  void Drain() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    // Set once, so all rounds share one deadline and a client that keeps sending cannot push it
    // back.
    if (!drainUntil_) drainUntil_ = std::chrono::steady_clock::now() + kDrainTime;
    stream_.expires_at(*drainUntil_);
    stream_.async_read_some(net::buffer(scratch_),
                            [self = shared_from_this()](beast::error_code ec, std::size_t) {
                              if (ec) return self->Close();
                              self->Drain();
                            });
  }

  void Close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

  beast::tcp_stream stream_;
  TState& state_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  bool keepAlive_ = false;
  unsigned version_ = 11;
  std::optional<std::chrono::steady_clock::time_point> drainUntil_;
  std::array<char, 16384> scratch_;
};

void Accept(TState& state) {
  state.acceptor.async_accept(net::make_strand(state.io), [&state](beast::error_code ec, tcp::socket socket) {
    if (state.stopped || !state.acceptor.is_open()) return;
    if (ec) {
      // Out of descriptors, say: try again shortly rather than spin.
      state.acceptPause.expires_after(std::chrono::milliseconds(100));
      state.acceptPause.async_wait([&state](beast::error_code) { Accept(state); });
      return;
    }
    // The count includes connections that are draining or waiting for a handler. With a limit of
    // 128, the 129th is closed unanswered.
    if (state.connections >= state.limits.connections) {
      beast::error_code ignored;
      socket.close(ignored);
    } else {
      std::make_shared<TConnection>(std::move(socket), state)->Start();
    }
    Accept(state);
  });
}

}  // namespace

TWebServer::TWebServer(const std::string& host, std::uint16_t port, THandler handler, TWebLimits limits)
    : state_(std::make_shared<TState>(std::move(handler), limits)) {
  const std::string where = host + ":" + std::to_string(port);
  beast::error_code ec;
  const net::ip::address address = net::ip::make_address(host, ec);
  if (ec) throw EWebListenError(Tr("cannot listen on %s: not an IP address", {where}));
  const tcp::endpoint endpoint(address, port);
  auto& acceptor = state_->acceptor;
  // Each call returns its error and the first failure skips the rest, so `ec` still holds the
  // reason for the throw below. reuse_address must be set before bind to have effect.
  if (!acceptor.open(endpoint.protocol(), ec) &&
      !acceptor.set_option(net::socket_base::reuse_address(true), ec) && !acceptor.bind(endpoint, ec) &&
      !acceptor.listen(net::socket_base::max_listen_connections, ec)) {
    // The accept is queued before the threads start, since io.run() returns at once when there is
    // no work.
    Accept(*state_);
    for (int i = 0; i < 2; ++i) state_->ioThreads.emplace_back([state = state_] { state->io.run(); });
    return;
  }
  throw EWebListenError(Tr("cannot listen on %s: %s", {where, ec.message()}));
}

TWebServer::~TWebServer() { Stop(); }

std::uint16_t TWebServer::Port() const {
  beast::error_code ec;
  // Read from the socket, so a requested port 0 gives the one the system chose; after Stop the
  // closed acceptor gives 0.
  return state_->acceptor.local_endpoint(ec).port();
}

void TWebServer::Stop() {
  // A second call, such as the destructor's after an explicit Stop, returns at once. Stop must not
  // run inside a handler, since it joins that handler's thread.
  if (state_->stopped.exchange(true)) return;
  // The connections end with the context; a handler at work finishes, and
  // its answer goes nowhere.
  state_->io.stop();
  for (std::thread& t : state_->ioThreads) t.join();
  beast::error_code ignored;
  state_->acceptor.close(ignored);
  // stop() drops the tasks not yet begun; join() below waits for those already running.
  state_->pool.stop();
  state_->serial.stop();
  state_->pool.join();
  state_->serial.join();
}
