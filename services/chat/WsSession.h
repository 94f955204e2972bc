#pragma once
// One server-side WebSocket connection on Beast, independent of what travels over it: reads the
// HTTP upgrade request and lets the subclass accept or refuse it, then reads text messages one
// at a time (the next only when the subclass asks, so it can pace a client), and writes queued
// messages in order. Everything runs on the connection's strand; send() and close() may be
// called from any thread. A reader that falls too far behind is closed instead of growing the
// queue without bound.
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace orv::server {

struct WsOptions {
  std::size_t maxMessageBytes = 4096;      // a larger message closes the connection (1009)
  std::size_t maxQueuedBytes = 256 * 1024;  // unsent output past this closes the connection
  std::chrono::seconds handshakeTimeout{10};
  std::chrono::seconds idleTimeout{60};    // pings are sent at half of it; silence past it closes
};

using WsFrame = std::shared_ptr<const std::string>;
using UpgradeRequest = boost::beast::http::request<boost::beast::http::string_body>;

// Close codes of the WebSocket protocol, and the server's own (4000-4999).
namespace ws_close {
constexpr std::uint16_t goingAway = 1001, unsupportedData = 1003, policy = 1008, tooBig = 1009;
constexpr std::uint16_t replaced = 4000, tooSlow = 4001, notAllowed = 4003;
}  // namespace ws_close

class WsSession : public std::enable_shared_from_this<WsSession> {
 public:
  // The socket's executor must be a strand.
  WsSession(boost::asio::ip::tcp::socket socket, WsOptions options);
  virtual ~WsSession() = default;
  WsSession(const WsSession&) = delete;
  WsSession& operator=(const WsSession&) = delete;

  void start();
  void send(WsFrame frame);
  void send(std::string text) { send(std::make_shared<const std::string>(std::move(text))); }
  // Ends the connection with a close frame carrying code and reason; output not yet being
  // written is dropped, and so are later sends.
  void close(std::uint16_t code, std::string reason);
  const std::string& remoteAddress() const { return remote_; }

 protected:
  struct Refusal {
    unsigned status;  // an HTTP status: 401, 404...
    std::string message;
  };
  // On the strand, before the upgrade: nullopt accepts it.
  virtual std::optional<Refusal> onUpgrade(const UpgradeRequest& req) = 0;
  virtual void onOpen() = 0;
  virtual void onMessage(std::string text) = 0;  // call readNext() to receive the next one
  virtual void onBinary() = 0;                   // a binary message arrived (it is not kept)
  virtual void onClosed() = 0;                   // once, after the connection ended for any reason
  void readNext();  // from any thread
  boost::asio::any_io_executor executor() { return ws_.get_executor(); }  // the connection's strand

 private:
  void onRequest(boost::beast::error_code ec);
  void onRead(boost::beast::error_code ec, std::size_t bytes);
  void writeNext();
  void finish();

  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  WsOptions options_;
  boost::beast::flat_buffer buffer_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
  std::deque<WsFrame> queue_;
  std::size_t queuedBytes_ = 0;
  bool opened_ = false, writing_ = false, closing_ = false, closeSent_ = false, finished_ = false;
  boost::beast::websocket::close_reason closeReason_;
  std::string remote_;
};

}  // namespace orv::server
