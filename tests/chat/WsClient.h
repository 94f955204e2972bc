#pragma once
// A small WebSocket client for the tests: one connection, one outstanding read kept at all
// times (received frames wait in a queue), writes run to completion before send() returns.
#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace orv::chattest {

using namespace std::chrono_literals;

class WsClient {
 public:
  // Connects to ws://127.0.0.1:port/target with the ticket as a bearer header (none when empty).
  // On a refused upgrade, ok() is false and status() is the HTTP status.
  WsClient(int port, const std::string& ticket, const std::string& target = "/chat");
  ~WsClient();
  WsClient(const WsClient&) = delete;
  WsClient& operator=(const WsClient&) = delete;
  bool ok() const { return ok_; }
  unsigned status() const { return status_; }

  void send(const nlohmann::json& frame) { sendText(frame.dump()); }
  void sendText(const std::string& text, bool binary = false);

  // The next frame, or nothing once timeout passed or the connection closed.
  std::optional<nlohmann::json> next(std::chrono::milliseconds timeout = 3000ms);
  // Skips frames until one matches (nothing when none came within timeout).
  std::optional<nlohmann::json> waitFor(const std::function<bool(const nlohmann::json&)>& match,
                                        std::chrono::milliseconds timeout = 3000ms);
  std::optional<nlohmann::json> waitForType(const std::string& type, std::chrono::milliseconds timeout = 3000ms) {
    return waitFor([&](const nlohmann::json& j) { return j.value("type", "") == type; }, timeout);
  }
  // Waits until the server closed the connection; true when it did within timeout.
  bool waitClosed(std::chrono::milliseconds timeout = 3000ms);
  bool closed() const { return closed_; }
  int closeCode() const { return closeCode_; }
  const std::string& closeReason() const { return closeReason_; }
  void close();

 private:
  void read();
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

  boost::asio::io_context io_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::beast::flat_buffer buffer_;
  std::deque<std::string> inbox_;
  bool ok_ = false, closed_ = false;
  unsigned status_ = 0;
  int closeCode_ = 0;
  std::string closeReason_;
};

}  // namespace orv::chattest
