/*
 * Listens on a loopback port the system picks and opens a second connection to the target for each
 * one accepted, then copies bytes with one asynchronous loop per direction. The sockets of a pair
 * are used on the thread that runs io_, so Cut, called from the test's thread, posts the closing
 * there. Pending handlers own the pairs while pairs_ holds weak pointers under mutex_, so a
 * finished connection frees itself.
 */
#include "TcpProxy.h"

#include <array>
#include <regex>
#include <stdexcept>

#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

namespace orv::rtclienttest {

namespace net = boost::asio;
using tcp = net::ip::tcp;

// One relayed connection: the game's side and the service's side, each read into its own buffer
// and written whole to the other before the next read.
struct TcpProxy::Pair : std::enable_shared_from_this<Pair> {
  tcp::socket client, server;
  std::array<char, 16384> up{}, down{};
  explicit Pair(net::io_context& io, tcp::socket c) : client(std::move(c)), server(io) {}

  // May run more than once: closing cancels the other direction's pending operation, whose handler
  // then comes here too. The error_code overloads keep a repeated close from throwing.
  void Close() {
    boost::system::error_code ec;
    client.shutdown(tcp::socket::shutdown_both, ec);
    server.shutdown(tcp::socket::shutdown_both, ec);
    client.close(ec);
    server.close(ec);
  }
  // The references point into this Pair, and self keeps it alive while an operation is pending.
  // Reading again only after the write is done protects buf and makes a fast sender wait for a
  // slow receiver.
  void Relay(tcp::socket& from, tcp::socket& to, std::array<char, 16384>& buf) {
    from.async_read_some(net::buffer(buf), [self = shared_from_this(), &from, &to, &buf](boost::system::error_code ec,
                                                                                           std::size_t n) {
      if (ec) return self->Close();
      net::async_write(to, net::buffer(buf.data(), n), [self, &from, &to, &buf](boost::system::error_code wec, std::size_t) {
        if (wec) return self->Close();
        self->Relay(from, to, buf);
      });
    });
  }
};

TcpProxy::TcpProxy(const std::string& target) : acceptor_(io_) {
  static const std::regex url(R"(^ws://([0-9.]+):(\d+)/?$)");
  std::smatch m;
  if (!std::regex_match(target, m, url)) throw std::runtime_error("TcpProxy: not a ws://IP:PORT address: " + target);
  target_ = {net::ip::make_address(m[1].str()), static_cast<unsigned short>(std::stoi(m[2].str()))};
  const tcp::endpoint at(net::ip::make_address("127.0.0.1"), 0);
  acceptor_.open(at.protocol());
  acceptor_.bind(at);
  acceptor_.listen();
  // Queued before the thread starts, because run() returns at once when it has no work.
  Accept();
  thread_ = std::thread([this] { io_.run(); });
}

TcpProxy::~TcpProxy() {
  net::post(io_, [this] {
    boost::system::error_code ec;
    acceptor_.close(ec);
  });
  Cut();
  io_.stop();
  thread_.join();
}

std::string TcpProxy::Url() const { return "ws://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()); }

void TcpProxy::Accept() {
  acceptor_.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
    if (ec) return;
    // Counted before the down check, so connections turned away are included.
    ++accepted_;
    if (down_) {
      boost::system::error_code ignored;
      socket.close(ignored);
    } else {
      auto pair = std::make_shared<Pair>(io_, std::move(socket));
      {
        std::lock_guard lock(mutex_);
        // Entries of ended connections are dropped here, at the next accept.
        std::erase_if(pairs_, [](const auto& w) { return w.expired(); });
        pairs_.push_back(pair);
      }
      pair->server.async_connect(target_, [pair](boost::system::error_code cec) {
        if (cec) return pair->Close();
        pair->Relay(pair->client, pair->server, pair->up);
        pair->Relay(pair->server, pair->client, pair->down);
      });
    }
    Accept();
  });
}

void TcpProxy::Cut() {
  std::vector<std::shared_ptr<Pair>> live;
  {
    std::lock_guard lock(mutex_);
    for (auto& w : pairs_)
      if (auto p = w.lock()) live.push_back(std::move(p));
    pairs_.clear();
  }
  // On the proxy's thread, where the sockets' operations run.
  for (auto& p : live) net::post(io_, [p] { p->Close(); });
}

void TcpProxy::SetDown(bool down) {
  // Set before the cut, so a game that reconnects at once is turned away. Going up again only
  // clears the flag; connections already cut stay closed.
  down_ = down;
  if (down) Cut();
}

}  // namespace orv::rtclienttest
