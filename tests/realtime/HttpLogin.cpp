/*
 * Posts one JSON device login over a blocking loopback connection and returns the player id and
 * ticket from the reply.
 */
#include "HttpLogin.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <nlohmann/json.hpp>

namespace orv::rttest {

std::pair<std::string, std::string> deviceLogin(int httpPort, const std::string& deviceId) {
  namespace beast = boost::beast;
  namespace http = beast::http;
  boost::asio::io_context io;
  beast::tcp_stream s(io);
  s.connect({boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(httpPort)});
  http::request<http::string_body> req{http::verb::post, "/v1/auth/device", 11};
  req.set(http::field::host, "127.0.0.1");
  req.set(http::field::content_type, "application/json");
  req.body() = nlohmann::json{{"deviceId", deviceId}, {"deviceName", "test"}, {"create", true}}.dump();
  // Sets Content-Length from the body, so it must come after the body is assigned.
  req.prepare_payload();
  http::write(s, req);
  beast::flat_buffer buf;
  http::response<http::string_body> res;
  http::read(s, buf, res);
  // With exceptions off, bad JSON parses to a discarded value, so a reply that is no object gives
  // two empty strings; a missing field gives one.
  const auto j = nlohmann::json::parse(res.body(), nullptr, false);
  if (!j.is_object()) return {};
  return {j.value("playerId", ""), j.value("ticket", "")};
}

}  // namespace orv::rttest
