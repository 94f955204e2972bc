/*
 * Runs one WebSocket connection at a time on a background thread. Callers' requests are posted to
 * that thread's io_context, so connection state is touched only there and needs no lock; results
 * come back through a mutex-guarded queue that Poll() empties. A connection resolves, connects and
 * shakes hands in nested callbacks, then keeps one read and at most one write under way. However
 * it ends, it passes through Finish(), which reports a single Closed event under the connection's
 * number.
 */
#include "host/net/WebSocketLink.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <functional>
#include <regex>

namespace orv {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {
// Covers the TCP connect and the WebSocket handshake together: the deadline is set once before the
// connect and lifted only after the handshake. Resolving the name is not counted.
constexpr auto CONNECT_TIMEOUT = std::chrono::seconds(5);
}

struct Conn;

struct WebSocketLink::Impl {
  net::io_context io;
  // Keeps io.run() from returning while there is no connection; the destructor releases it so that
  // the thread can end.
  net::executor_work_guard<net::io_context::executor_type> work{io.get_executor()};
  std::mutex mutex;
  std::deque<LinkEvent> events;
  std::shared_ptr<Conn> conn;  // only touched on the io thread
  // Raised by Open() on the caller's thread before use, so the first connection is 1 and 0 stays
  // free to mean failure.
  uint64_t next = 0;
  bool text = false;  // only touched on the io thread

  void Push(LinkEvent e) {
    std::lock_guard lock(mutex);
    events.push_back(std::move(e));
  }
};

// Each pending handler holds a shared_ptr to its connection, so a connection replaced in
// Impl::conn lives until its last handler has run.
struct Conn : std::enable_shared_from_this<Conn> {
  Conn(WebSocketLink::Impl& owner, uint64_t number) : link(owner), id(number), resolver(owner.io), ws(owner.io) {}
  WebSocketLink::Impl& link;
  uint64_t id;
  tcp::resolver resolver;
  websocket::stream<beast::tcp_stream> ws;
  beast::flat_buffer in;
  std::deque<std::string> out;
  // writing also covers the closing handshake; done is set once by Finish() and makes late
  // handlers harmless.
  bool open = false, writing = false, closing = false, done = false;
  std::string host, port, path;

  // Set only by the link's destructor, to stop its grace timer early.
  std::function<void()> onDone;

  // Several paths can end a connection at once, such as a cut and the read it aborts; the first
  // one sets done and its cause is the one reported. Closing the socket makes the remaining
  // operations complete with errors.
  void Finish(const std::string& cause) {
    if (done) return;
    done = true;
    if (onDone) onDone();
    beast::error_code ignored;
    beast::get_lowest_layer(ws).socket().close(ignored);
    link.Push({LinkEvent::Closed, id, cause});
  }
  void Start() {
    resolver.async_resolve(host, port, [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type r) {
      if (self->done) return;
      if (ec) return self->Finish("cannot resolve the address: " + ec.message());
      beast::get_lowest_layer(self->ws).expires_after(CONNECT_TIMEOUT);
      beast::get_lowest_layer(self->ws).async_connect(r, [self](beast::error_code e, const tcp::endpoint&) {
        if (self->done) return;
        if (e) return self->Finish("cannot connect: " + e.message());
        beast::get_lowest_layer(self->ws).socket().set_option(tcp::no_delay(true));
        self->ws.async_handshake(self->host + ":" + self->port, self->path, [self](beast::error_code h) {
          if (self->done) return;
          if (h) return self->Finish("the WebSocket handshake failed: " + h.message());
          // The stream's own deadline has to go before the WebSocket timeouts take over, or it
          // would end a working connection five seconds after the connect began.
          beast::get_lowest_layer(self->ws).expires_never();
          websocket::stream_base::timeout t = websocket::stream_base::timeout::suggested(beast::role_type::client);
          // Pings keep a quiet but working link alive; a peer that answers nothing for 15 seconds
          // fails the read, which ends the connection.
          t.idle_timeout = std::chrono::seconds(15);
          t.keep_alive_pings = true;
          self->ws.set_option(t);
          self->ws.binary(!self->link.text);
          self->ws.read_message_max(1 << 20);
          self->open = true;
          // Pushed before the first read starts, so Opened precedes the connection's messages. The
          // Write() below then sends what was queued while connecting.
          self->link.Push({LinkEvent::Opened, self->id, {}});
          self->Read();
          self->Write();
        });
      });
    });
  }
  void Read() {
    ws.async_read(in, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) {
        const auto& why = self->ws.reason();
        // WsChatClient reads the close code back out of this text, so its wording and the code's
        // place right after the parenthesis must stay in step with MayRetry().
        std::string cause = ec == websocket::error::closed
                                ? "closed by the service (" + std::to_string(why.code) + " " + std::string(why.reason.c_str()) + ")"
                                : "link lost: " + ec.message();
        return self->Finish(cause);
      }
      self->link.Push({LinkEvent::Message, self->id, beast::buffers_to_string(self->in.data())});
      // The next read appends to the same buffer, so without this the next message would begin
      // with the bytes of this one.
      self->in.consume(self->in.size());
      self->Read();
    });
  }
  // Starts the next write if none is running. The stream allows one write at a time, so Send() may
  // call this freely and the completion handler calls it again until the queue is empty.
  void Write() {
    if (!open || writing || done) return;
    if (out.empty()) {
      if (closing) {
        // Left set for good, so nothing is written after the close frame.
        writing = true;
        ws.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {
          self->Finish("disconnect requested");
        });
      }
      return;
    }
    writing = true;
    ws.async_write(net::buffer(out.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
      self->writing = false;
      // The write refers to the front string's bytes, so it may leave the queue only once the
      // write has completed.
      self->out.pop_front();
      if (ec) return self->Finish("link lost: " + ec.message());
      self->Write();
    });
  }
  void Cut() {
    beast::error_code ignored;
    beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
    Finish("link lost");
  }
};

WebSocketLink::WebSocketLink() : impl_(std::make_shared<Impl>()) {
  thread_ = std::thread([impl = impl_] { impl->io.run(); });
}

WebSocketLink::~WebSocketLink() {
  // A requested close under way gets a moment to finish its handshake (so the service sees a
  // leave, not a drop); anything else is cut at once.
  auto timer = std::make_shared<net::steady_timer>(impl_->io);
  net::post(impl_->io, [impl = impl_, timer] {
    auto conn = impl->conn;
    impl->conn.reset();
    if (!conn || conn->done) return;
    if (!conn->closing) return conn->Cut();
    timer->expires_after(std::chrono::milliseconds(500));
    timer->async_wait([conn](beast::error_code) { conn->Cut(); });
    // A handshake that finishes early cancels the timer, so the join below need not wait the full
    // 500 ms. The cancelled handler still calls Cut(), where done stops a second report.
    conn->onDone = [timer] { timer->cancel(); };
  });
  impl_->work.reset();
  thread_.join();
}

uint64_t WebSocketLink::Open(const std::string& url) {
  static const std::regex form(R"(^ws://([^/:]+):(\d+)(/.*)?$)");
  std::smatch m;
  if (!std::regex_match(url, m, form)) return 0;
  const uint64_t id = ++impl_->next;
  net::post(impl_->io, [impl = impl_, id, host = m[1].str(), port = m[2].str(), path = m[3].matched ? m[3].str() : "/"] {
    if (impl->conn) impl->conn->Cut();
    impl->conn = std::make_shared<Conn>(*impl, id);
    impl->conn->host = host;
    impl->conn->port = port;
    impl->conn->path = path;
    impl->conn->Start();
  });
  return id;
}

void WebSocketLink::SetTextFrames(bool text) {
  net::post(impl_->io, [impl = impl_, text] { impl->text = text; });
}

void WebSocketLink::Send(std::string bytes) {
  net::post(impl_->io, [impl = impl_, bytes = std::move(bytes)]() mutable {
    // Bytes sent without a connection, or after a close was requested, are dropped without notice.
    if (!impl->conn || impl->conn->closing) return;
    impl->conn->out.push_back(std::move(bytes));
    impl->conn->Write();
  });
}

void WebSocketLink::Close() {
  net::post(impl_->io, [impl = impl_] {
    if (!impl->conn) return;
    // Before the handshake is done there is no WebSocket to close, so the attempt is cut and
    // reported as a lost link.
    if (!impl->conn->open) return impl->conn->Cut();
    impl->conn->closing = true;
    impl->conn->Write();
  });
}

void WebSocketLink::Cut() {
  net::post(impl_->io, [impl = impl_] {
    if (impl->conn) impl->conn->Cut();
  });
}

std::vector<LinkEvent> WebSocketLink::Poll() {
  std::lock_guard lock(impl_->mutex);
  std::vector<LinkEvent> out(std::make_move_iterator(impl_->events.begin()), std::make_move_iterator(impl_->events.end()));
  impl_->events.clear();
  return out;
}

}  // namespace orv
