/*
 * Answers HTTP requests on a loopback port with one fixed identity, but only once the test allows
 * it. A worker thread reads a request, marks it as arrived and waits; waitForRequest tells the
 * test that this point is reached, and release lets the reply go. One mutex guards both flags.
 */
#include "HeldProvider.h"

#include <sys/socket.h>

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <nlohmann/json.hpp>

namespace orv::servertest {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

HeldProvider::HeldProvider(std::string socialId, std::string name)
    : id_(std::move(socialId)), name_(std::move(name)), acceptor_(io_, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0)) {
  // The acceptor already listens on a port chosen by the system, so baseUrl is valid before the
  // thread first runs.
  thread_ = std::thread([this] { serve(); });
}

HeldProvider::~HeldProvider() {
  // Without this the thread could stay in its wait and the join would not return.
  release();
  ::shutdown(acceptor_.native_handle(), SHUT_RDWR);  // a waiting accept fails, and the thread ends
  if (thread_.joinable()) thread_.join();
  beast::error_code ec;
  acceptor_.close(ec);
}

std::string HeldProvider::baseUrl() const {
  return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port());
}

bool HeldProvider::waitForRequest(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return cv_.wait_for(lock, timeout, [&] { return arrived_; });
}

void HeldProvider::release() {
  {
    std::lock_guard lock(mutex_);
    released_ = true;
  }
  cv_.notify_all();
}

void HeldProvider::serve() {
  for (;;) {
    beast::error_code ec;
    tcp::socket socket(io_);
    acceptor_.accept(socket, ec);
    if (ec) return;
    beast::flat_buffer buffer;
    http::request<http::string_body> req;
    http::read(socket, buffer, req, ec);
    if (ec) continue;
    {
      std::unique_lock lock(mutex_);
      arrived_ = true;
      cv_.notify_all();
      // released_ is not reset, so requests after the release are answered without waiting.
      cv_.wait(lock, [&] { return released_; });
    }
    http::response<http::string_body> res(http::status::ok, 11);
    res.set(http::field::content_type, "application/json");
    res.body() = nlohmann::json{{"id", id_}, {"name", name_}, {"pictureUrl", ""}}.dump();
    res.prepare_payload();
    http::write(socket, res, ec);
    socket.shutdown(tcp::socket::shutdown_both, ec);
  }
}

}  // namespace orv::servertest
