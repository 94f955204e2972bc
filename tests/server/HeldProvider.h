#pragma once
// A stand-in identity provider on a loopback port that holds each token check until the test
// releases it, so a backend request can be kept in flight for as long as a test needs.
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace orv::servertest {

class HeldProvider {
 public:
  // Every token check answers this social identity once released.
  HeldProvider(std::string socialId, std::string name);
  ~HeldProvider();
  std::string baseUrl() const;
  // Blocks until a check has arrived (false after the timeout).
  bool waitForRequest(std::chrono::milliseconds timeout);
  void release();

 private:
  void serve();
  std::string id_, name_;
  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool arrived_ = false, released_ = false;
  std::thread thread_;
};

}  // namespace orv::servertest
