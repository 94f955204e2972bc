/*
 * Takes one connection from the HTTP upgrade to its end, in asynchronous steps that share the
 * flags and the output queue without locks because they run on one strand. start() reads the
 * request, onRequest() refuses or upgrades it, and from onOpen() on the subclass asks for each
 * message with readNext(). Reading and writing go on side by side, with at most one write in
 * flight. Pending operations hold a shared_ptr to the session, so it lives until they end.
 */
#include "chat/WsSession.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>

namespace orv::server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;

WsSession::WsSession(net::ip::tcp::socket socket, WsOptions options) : ws_(std::move(socket)), options_(options) {
  beast::error_code ec;
  // With the error code form, a peer that has already gone leaves remote_ empty instead of making
  // the constructor throw.
  const auto ep = beast::get_lowest_layer(ws_).socket().remote_endpoint(ec);
  if (!ec) remote_ = ep.address().to_string();
}

void WsSession::start() {
  // shared_from_this() throws unless a shared_ptr already owns the session, so start() can't be
  // called from a constructor.
  net::dispatch(executor(), [self = shared_from_this()] {
    self->parser_.emplace();
    self->parser_->header_limit(8 * 1024);
    // An upgrade request that declares a body fails the read, and onRequest() then closes the
    // socket without an answer.
    self->parser_->body_limit(0);
    beast::get_lowest_layer(self->ws_).expires_after(self->options_.handshakeTimeout);
    http::async_read(beast::get_lowest_layer(self->ws_), self->buffer_, *self->parser_,
                     [self](beast::error_code ec, std::size_t) { self->onRequest(ec); });
  });
}

void WsSession::onRequest(beast::error_code ec) {
  auto& tcp = beast::get_lowest_layer(ws_);
  if (ec) {
    tcp.close();
    return;
  }
  auto req = parser_->release();
  parser_.reset();
  std::optional<Refusal> refusal;
  if (!websocket::is_upgrade(req)) refusal = Refusal{426, "this address takes WebSocket connections only"};
  else refusal = onUpgrade(req);
  if (refusal) {
    auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(refusal->status),
                                                                    req.version());
    res->set(http::field::server, "orvanel-server");
    res->set(http::field::content_type, "text/plain; charset=utf-8");
    res->body() = refusal->message + "\n";
    res->keep_alive(false);
    res->prepare_payload();
    // The handler holds res because async_write takes it by reference. The handshake deadline set
    // in start() still covers this write.
    http::async_write(tcp, *res, [self = shared_from_this(), res](beast::error_code, std::size_t) {
      beast::error_code ignored;
      beast::get_lowest_layer(self->ws_).socket().shutdown(net::ip::tcp::socket::shutdown_both, ignored);
      beast::get_lowest_layer(self->ws_).close();
    });
    return;
  }
  tcp.expires_never();  // the WebSocket layer keeps its own time from here
  websocket::stream_base::timeout timeouts{};
  timeouts.handshake_timeout = options_.handshakeTimeout;
  timeouts.idle_timeout = options_.idleTimeout;
  timeouts.keep_alive_pings = true;
  ws_.set_option(timeouts);
  ws_.set_option(websocket::stream_base::decorator(
      [](websocket::response_type& res) { res.set(http::field::server, "orvanel-server"); }));
  ws_.read_message_max(options_.maxMessageBytes);
  ws_.auto_fragment(false);
  ws_.text(true);
  ws_.async_accept(req, [self = shared_from_this()](beast::error_code e) {
    if (e) return;  // the socket closes with the last reference
    // Until this is set, the work posted by send(), close() and readNext() does nothing, and
    // finish() doesn't call onClosed(). A failed upgrade therefore reaches neither onOpen() nor
    // onClosed().
    self->opened_ = true;
    self->onOpen();
  });
}

void WsSession::readNext() {
  net::post(executor(), [self = shared_from_this()] {
    if (!self->opened_ || self->finished_) return;
    self->ws_.async_read(self->buffer_,
                         [self](beast::error_code ec, std::size_t bytes) { self->onRead(ec, bytes); });
  });
}

void WsSession::onRead(beast::error_code ec, std::size_t bytes) {
  if (ec) {
    finish();
    return;
  }
  if (closing_) return;  // nothing more is read from a connection being closed
  if (!ws_.got_text()) {
    buffer_.consume(bytes);
    onBinary();
    return;
  }
  std::string text = beast::buffers_to_string(buffer_.data());
  // Reads append to buffer_, so a message left in it would come back joined to the front of the
  // next one.
  buffer_.consume(bytes);
  onMessage(std::move(text));
}

void WsSession::send(WsFrame frame) {
  net::post(executor(), [self = shared_from_this(), frame = std::move(frame)]() mutable {
    if (!self->opened_ || self->closing_ || self->finished_) return;
    // With the default limit of 262144 bytes and 262000 queued, a frame of 144 bytes still fits
    // and one of 145 closes the connection. The frame being written counts until its write ends.
    if (self->queuedBytes_ + frame->size() > self->options_.maxQueuedBytes) {
      self->close(ws_close::tooSlow, "the connection reads too slowly");
      return;
    }
    self->queuedBytes_ += frame->size();
    self->queue_.push_back(std::move(frame));
    self->writeNext();
  });
}

void WsSession::close(std::uint16_t code, std::string reason) {
  net::post(executor(), [self = shared_from_this(), code, reason = std::move(reason)]() mutable {
    // The first close wins: a later one can't change the code or reason already set.
    if (!self->opened_ || self->closing_ || self->finished_) return;
    self->closing_ = true;
    self->closeReason_.code = code;
    self->closeReason_.reason = reason;
    // The frame being written stays; the rest is dropped.
    while (self->queue_.size() > (self->writing_ ? 1u : 0u)) {
      // Frames go from the back because the write in flight pops the front one when it completes.
      self->queuedBytes_ -= self->queue_.back()->size();
      self->queue_.pop_back();
    }
    self->writeNext();
  });
}

void WsSession::writeNext() {
  if (writing_ || finished_) return;
  // The close frame waits for the queue to empty, so it follows a frame already being written.
  // writing_ stays set during the close to keep other writes out.
  if (closing_ && queue_.empty()) {
    if (closeSent_) return;
    closeSent_ = true;
    writing_ = true;
    ws_.async_close(closeReason_, [self = shared_from_this()](beast::error_code) {
      self->writing_ = false;
      self->finish();
    });
    return;
  }
  if (queue_.empty()) return;
  writing_ = true;
  // The handler holds the frame: finish() may empty the queue while the write is in flight.
  auto frame = queue_.front();
  ws_.async_write(net::buffer(*frame), [self = shared_from_this(), frame](beast::error_code ec, std::size_t) {
    self->writing_ = false;
    // After finish() the queue is empty and its byte count is zero, so popping or subtracting here
    // would corrupt both.
    if (self->finished_) return;
    self->queuedBytes_ -= frame->size();
    self->queue_.pop_front();
    if (ec) {
      self->finish();
      return;
    }
    self->writeNext();
  });
}

// Read errors, write errors and the end of a close all lead here, in whichever order they come;
// finished_ lets only the first through.
void WsSession::finish() {
  if (finished_) return;
  finished_ = true;
  queue_.clear();
  queuedBytes_ = 0;
  if (opened_) onClosed();
}

}  // namespace orv::server
