#pragma once
// A loopback TCP proxy under the test's control, between one game and the realtime service: it
// relays bytes both ways on a thread of its own until the test cuts the live connections or
// takes the link down (then new connections are closed as soon as they arrive).
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace orv::rtclienttest {

class TcpProxy {
 public:
  // target: "ws://127.0.0.1:PORT"
  explicit TcpProxy(const std::string& target);
  ~TcpProxy();
  TcpProxy(const TcpProxy&) = delete;
  TcpProxy& operator=(const TcpProxy&) = delete;

  std::string Url() const;  // ws://127.0.0.1:PORT of the proxy
  // Closes every live connection, both ends.
  void Cut();
  // Down: the live connections are cut and new ones closed on arrival; up: relayed again.
  void SetDown(bool down);
  int Accepted() const { return accepted_; }

 private:
  struct Pair;
  void Accept();

  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::ip::tcp::endpoint target_;
  std::mutex mutex_;
  std::vector<std::weak_ptr<Pair>> pairs_;
  std::atomic<bool> down_{false};
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

}  // namespace orv::rtclienttest
