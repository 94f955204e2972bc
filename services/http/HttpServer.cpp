/*
 * Accepts connections and runs each as a Session that goes round from reading a request to the
 * handler, to writing the answer, and back to reading. A connection has one request in hand at a
 * time, so answers leave in the order of the requests. Sessions share the options, the handler,
 * the in-flight count and the stopping flag through State, which they co-own and which can
 * therefore outlive the server object.
 */
#include "http/HttpServer.h"

#include "http/Timing.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <optional>

#include <spdlog/spdlog.h>

namespace orv::server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Lives through the shared_ptr held by its pending handlers: once no new operation is started, the
// last handler releases the session and its socket closes.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, std::shared_ptr<HttpServer::State> state)
      : stream_(std::move(socket)), state_(std::move(state)) {
    beast::error_code ec;
    auto ep = stream_.socket().remote_endpoint(ec);
    if (!ec) remote_ = ep.address().to_string();
  }

  void run() {
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->read(); });
  }

 private:
  void read() {
    // A parser serves a single message, so each request gets a new one. buffer_ is kept, since it
    // may already hold the start of the next request.
    parser_.emplace();
    parser_->body_limit(state_->options.maxBodyBytes);
    parser_->header_limit(static_cast<std::uint32_t>(state_->options.maxHeaderBytes));
    stream_.expires_after(state_->options.idleTimeout);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
  }

  void onRead(beast::error_code ec) {
    // The peer left or stayed silent too long, so there is nobody to answer. Returning before the
    // count goes up keeps inFlight balanced.
    if (ec == http::error::end_of_stream || ec == net::error::eof || ec == beast::error::timeout ||
        ec == net::error::connection_reset || ec == net::error::operation_aborted) {
      close();
      return;
    }
    // From here each path must lead to exactly one send(), whose completion takes the count down
    // again.
    state_->inFlight++;
    receivedAt_ = std::chrono::steady_clock::now();
    if (ec == http::error::body_limit || ec == http::error::header_limit || ec == http::error::buffer_overflow) {
      send(errorResponse(413, "too_large", "the request is larger than the server accepts"), false);
      return;
    }
    if (ec) {
      send(errorResponse(400, "bad_request", "the request is not valid HTTP"), false);
      return;
    }
    auto& msg = parser_->get();
    Request req;
    req.method = std::string(msg.method_string());
    // Only the address is bad, not the HTTP framing, so the connection may go on to its next
    // request.
    if (!splitTarget(std::string(msg.target()), req.path, req.query)) {
      send(errorResponse(400, "bad_request", "the address has a bad escape"), msg.keep_alive());
      return;
    }
    req.authorization = std::string(msg[http::field::authorization]);
    req.contentType = std::string(msg[http::field::content_type]);
    req.country = std::string(msg["X-Country"]);
    req.host = std::string(msg[http::field::host]);
    req.body = std::move(msg.body());
    req.remoteAddress = remote_;
    req.receivedAt = receivedAt_;
    keepAlive_ = msg.keep_alive();
    version_ = msg.version();
    // The handler may call back from any thread; the post brings the answer to this connection's
    // strand. It must call back exactly once, because a second answer would lower inFlight twice
    // and no answer would leave it raised.
    state_->handler(std::move(req), [self = shared_from_this()](Response r) {
      net::post(self->stream_.get_executor(),
                [self, r = std::move(r)]() mutable { self->send(std::move(r), self->keepAlive_); });
    });
  }

  // The answer is written as one buffer, header and body, instead of through Beast's serializer:
  // the header is a few fixed lines, and this halves the instructions spent writing an answer.
  void send(Response r, bool keepAlive) {
    // Read when the answer is built, so a request that was in the handler when stopAccepting() was
    // called still ends its connection.
    const bool keep = keepAlive && !state_->stopping.load();
    auto out = std::make_shared<std::string>();
    out->reserve(192 + r.body.size());
    *out += version_ == 10 ? "HTTP/1.0 " : "HTTP/1.1 ";
    *out += std::to_string(r.status);
    *out += ' ';
    *out += http::obsolete_reason(static_cast<http::status>(r.status));
    *out += "\r\nServer: orvanel-server\r\nContent-Type: ";
    appendHeaderText(*out, r.contentType);
    *out += "\r\nContent-Length: ";
    *out += std::to_string(r.body.size());
    for (const auto& [k, v] : r.headers) {
      *out += "\r\n";
      appendHeaderText(*out, k);
      *out += ": ";
      appendHeaderText(*out, v);
    }
    // HTTP/1.1 keeps connections open by default and HTTP/1.0 closes them, so the header is
    // written only where the answer departs from that default.
    if (!keep && version_ != 10) *out += "\r\nConnection: close";
    if (keep && version_ == 10) *out += "\r\nConnection: keep-alive";
    *out += "\r\n\r\n";
    *out += r.body;
    // Starts a fresh deadline for the write, so time spent in the handler isn't taken from it.
    stream_.expires_after(state_->options.idleTimeout);
    // Capturing out keeps the bytes alive until the write ends; net::buffer only points at them.
    net::async_write(stream_, net::buffer(*out), [self = shared_from_this(), out, keep](beast::error_code ec, std::size_t) {
      self->state_->inFlight--;
      Timing::server().total.add(std::chrono::steady_clock::now() - self->receivedAt_);
      if (ec || !keep) {
        self->close();
        return;
      }
      self->read();
    });
  }

  // Header text without line breaks, so no value can end the header early.
  static void appendHeaderText(std::string& out, const std::string& text) {
    for (char c : text)
      if (c != '\r' && c != '\n') out.push_back(c);
  }

  void close() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
  }

  beast::tcp_stream stream_;
  std::shared_ptr<HttpServer::State> state_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::string remote_;
  bool keepAlive_ = true;
  std::chrono::steady_clock::time_point receivedAt_ = std::chrono::steady_clock::now();
  // Stands for HTTP/1.1, used when an error has to be answered before any request was parsed.
  unsigned version_ = 11;
};

}  // namespace

// Opening, binding or listening throws on failure, for instance when the port is taken. Clients
// can queue from listen() on, but none is served until start().
HttpServer::HttpServer(net::io_context& io, const tcp::endpoint& at, HttpOptions options, Handler handler)
    : io_(io), acceptor_(net::make_strand(io)), state_(std::make_shared<State>()) {
  state_->options = options;
  state_->handler = std::move(handler);
  acceptor_.open(at.protocol());
  acceptor_.set_option(net::socket_base::reuse_address(true));
  acceptor_.bind(at);
  acceptor_.listen(net::socket_base::max_listen_connections);
}

HttpServer::~HttpServer() = default;

// Bound to port 0, this gives the port the system picked.
tcp::endpoint HttpServer::localEndpoint() const { return acceptor_.local_endpoint(); }

void HttpServer::start() { accept(); }

void HttpServer::accept() {
  // The context is chosen before the connection arrives: with three contexts the sockets go to 0,
  // 1, 2, then 0 again. contexts_ is read without a lock, so spreadOver() belongs before start().
  auto& context = contexts_.empty() ? io_ : *contexts_[next_++ % contexts_.size()];
  // The handler holds a plain this, so the server must outlive the pending accept.
  acceptor_.async_accept(net::make_strand(context), [this](beast::error_code ec, tcp::socket socket) {
    if (ec) {
      if (ec != net::error::operation_aborted) spdlog::warn("accept failed: {}", ec.message());
      // Other failures leave the acceptor open, and the loop goes on to the next connection; a
      // closed acceptor ends it.
      if (!acceptor_.is_open()) return;
    } else {
      // Sends small answers at once instead of letting the system hold them back to fill a packet.
      socket.set_option(tcp::no_delay(true), ec);
      std::make_shared<Session>(std::move(socket), state_)->run();
    }
    accept();
  });
}

// Closing is posted because the acceptor belongs to its strand; it cancels the pending accept. An
// idle keep-alive connection isn't interrupted: it ends after its next answer or at the idle
// timeout.
void HttpServer::stopAccepting() {
  state_->stopping = true;
  net::post(acceptor_.get_executor(), [this] {
    beast::error_code ec;
    acceptor_.close(ec);
  });
}

}  // namespace orv::server
