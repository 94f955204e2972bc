/*
 * A WebSocket client for tests that does its asynchronous work on the caller's thread. The
 * constructor connects and upgrades, then starts a read whose handler queues the frame in inbox_
 * and starts the next read. Handlers run only while runUntil() drives the io context, so frames
 * and closes are noticed during a call that waits, not between calls. The sending, receiving and
 * closing methods each start or await an operation and pass runUntil() the condition that ends the
 * wait.
 */
#include "WsClient.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http.hpp>

namespace orv::chattest {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

WsClient::WsClient(int port, const std::string& ticket, const std::string& target) : ws_(io_) {
  auto& tcpStream = beast::get_lowest_layer(ws_);
  tcpStream.expires_after(std::chrono::seconds(10));
  tcpStream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
  tcpStream.expires_never();
  ws_.set_option(websocket::stream_base::decorator([ticket](websocket::request_type& req) {
    if (!ticket.empty()) req.set(beast::http::field::authorization, "Bearer " + ticket);
  }));
  websocket::response_type res;
  beast::error_code ec;
  ws_.handshake(res, "127.0.0.1:" + std::to_string(port), target, ec);
  ok_ = !ec;
  if (ok_) {
    status_ = res.result_int();
    read();
    return;
  }
  // This Beast does not hand over a refusal's response: ask again over plain HTTP.
  beast::tcp_stream plain(io_);
  plain.expires_after(std::chrono::seconds(10));
  plain.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
  beast::http::request<beast::http::empty_body> req(beast::http::verb::get, target, 11);
  req.set(beast::http::field::host, "127.0.0.1");
  req.set(beast::http::field::connection, "Upgrade");
  req.set(beast::http::field::upgrade, "websocket");
  req.set(beast::http::field::sec_websocket_version, "13");
  req.set(beast::http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
  if (!ticket.empty()) req.set(beast::http::field::authorization, "Bearer " + ticket);
  beast::http::write(plain, req, ec);
  beast::flat_buffer buf;
  beast::http::response<beast::http::string_body> refusal;
  if (!ec) beast::http::read(plain, buf, refusal, ec);
  // 0 means that no readable HTTP answer came.
  status_ = ec ? 0 : refusal.result_int();
}

WsClient::~WsClient() {
  beast::error_code ec;
  beast::get_lowest_layer(ws_).socket().close(ec);
  // The read handler captures this, so it has to run, with the error the closed socket gives it,
  // while the members still exist.
  runUntil([&] { return closed_ || !ok_; }, 1s);  // lets the outstanding read end
}

void WsClient::read() {
  ws_.async_read(buffer_, [this](beast::error_code ec, std::size_t n) {
    // An error ends the chain of reads, whether the peer closed or the connection broke; frames
    // already in inbox_ stay readable.
    if (ec) {
      closed_ = true;
      closeCode_ = ws_.reason().code;
      closeReason_ = std::string(ws_.reason().reason.c_str());
      return;
    }
    inbox_.push_back(beast::buffers_to_string(buffer_.data()));
    buffer_.consume(n);
    read();
  });
}

bool WsClient::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    // A context that ran out of work stays stopped, and run_one_until would return 0 at once until
    // it is restarted.
    if (io_.stopped()) io_.restart();
    if (io_.run_one_until(deadline) == 0 && std::chrono::steady_clock::now() >= deadline) return done();
  }
  return true;
}

// Frames that arrive while the write is pending are queued in inbox_ as usual.
void WsClient::sendText(const std::string& text, bool binary) {
  if (closed_) return;
  bool done = false;
  ws_.binary(binary);
  ws_.async_write(net::buffer(text), [&](beast::error_code, std::size_t) { done = true; });
  runUntil([&] { return done; }, 10s);
}

std::optional<nlohmann::json> WsClient::next(std::chrono::milliseconds timeout) {
  runUntil([&] { return !inbox_.empty() || closed_; }, timeout);
  if (inbox_.empty()) return std::nullopt;
  // With exceptions off, a frame that is not JSON comes back as a discarded value, so it differs
  // from the nullopt of a timeout or a close.
  auto j = nlohmann::json::parse(inbox_.front(), nullptr, false);
  inbox_.pop_front();
  return j;
}

std::optional<nlohmann::json> WsClient::waitFor(const std::function<bool(const nlohmann::json&)>& match,
                                                std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The timeout covers the whole search, not each frame: of 5000 ms, a frame that does not match
    // after 1200 ms leaves 3800 ms. Frames that do not match are dropped, so a later call cannot
    // find them.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    auto j = next(left);
    if (!j) return std::nullopt;
    if (match(*j)) return j;
  }
}

bool WsClient::waitClosed(std::chrono::milliseconds timeout) {
  return runUntil([&] { return closed_; }, timeout);
}

void WsClient::close() {
  if (closed_ || !ok_) return;
  bool done = false;
  ws_.async_close(websocket::close_code::normal, [&](beast::error_code) { done = true; });
  // Waits for the pending read to end as well as for the close itself, since only the read handler
  // sets closed_ and the close code.
  runUntil([&] { return done && closed_; }, 3s);
}

}  // namespace orv::chattest
