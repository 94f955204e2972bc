#pragma once
// HTTP/1.1 server on Beast: accepts on one endpoint, reads each request with a size limit,
// hands it to the handler and writes the answer; keep-alive connections loop. The network
// threads only move bytes: the handler must not block them.
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

#include "http/HttpTypes.h"

namespace orv::server {

struct HttpOptions {
  std::size_t maxBodyBytes = 64 * 1024;
  std::size_t maxHeaderBytes = 16 * 1024;
  std::chrono::seconds idleTimeout{30};
};

class HttpServer {
 public:
  HttpServer(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& at, HttpOptions options,
             Handler handler);
  ~HttpServer();
  boost::asio::ip::tcp::endpoint localEndpoint() const;
  void start();
  // Spreads new connections over these contexts in turn (each run by its own thread), so the
  // network threads share no reactor; by default every connection lives on the acceptor's.
  void spreadOver(std::vector<boost::asio::io_context*> contexts) { contexts_ = std::move(contexts); }
  // Stops accepting; requests already read still get their answers, then connections close.
  void stopAccepting();
  std::size_t inFlight() const { return state_->inFlight.load(); }

  struct State {
    HttpOptions options;
    Handler handler;
    std::atomic<std::size_t> inFlight{0};
    std::atomic<bool> stopping{false};
  };

 private:
  void accept();
  boost::asio::io_context& io_;
  std::vector<boost::asio::io_context*> contexts_;
  std::size_t next_ = 0;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::shared_ptr<State> state_;
};

}  // namespace orv::server
