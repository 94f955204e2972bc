/*
 * Asks an identity provider over plain HTTP who holds an access token. The base address is split
 * by hand into host, port and path, one GET is sent on a fresh connection, and the reply is mapped
 * to a SocialCheck. Failures of the network or the provider end as Unavailable, which keeps them
 * apart from a token the provider refused.
 */
#include "backend/SocialVerifier.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

namespace orv::server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

SocialCheck verifySocialToken(const std::string& baseUrl, const std::string& token, SocialIdentity& out,
                              std::chrono::milliseconds timeout) {
  constexpr std::string_view scheme = "http://";
  if (baseUrl.rfind(scheme, 0) != 0) {
    spdlog::error("the social provider's address must start with http://: {}", baseUrl);
    return SocialCheck::Unavailable;
  }
  const auto rest = baseUrl.substr(scheme.size());
  const auto slash = rest.find('/');
  const auto hostPort = rest.substr(0, slash);
  std::string path = slash == std::string::npos ? "" : rest.substr(slash);
  while (!path.empty() && path.back() == '/') path.pop_back();
  const auto colon = hostPort.rfind(':');
  // A colon with a ']' after it belongs to an IPv6 address: "[::1]" has no port and gets 80, while
  // "[::1]:8080" has one.
  const bool hasPort = colon != std::string::npos && hostPort.find(']', colon) == std::string::npos;
  auto host = hasPort ? hostPort.substr(0, colon) : hostPort;
  const auto port = hasPort ? hostPort.substr(colon + 1) : std::string("80");
  // The resolver wants the bare address without brackets; the Host header below keeps them.
  if (host.size() > 1 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  try {
    net::io_context io;
    beast::tcp_stream stream(io);
    stream.expires_after(timeout);
    tcp::resolver resolver(io);
    stream.connect(resolver.resolve(host, port));
    http::request<http::empty_body> req(http::verb::get, path + "/v1/me", 11);
    req.set(http::field::host, hostPort);
    req.set(http::field::authorization, "Bearer " + token);
    req.set(http::field::accept, "application/json");
    http::write(stream, req);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // A longer reply makes the read throw, which ends as Unavailable.
    parser.body_limit(64 * 1024);
    http::read(stream, buffer, parser);
    // The reply is already complete here, so an error while closing is ignored.
    beast::error_code ec;
    stream.socket().shutdown(tcp::socket::shutdown_both, ec);
    const auto& res = parser.get();
    if (res.result_int() == 401 || res.result_int() == 403) return SocialCheck::Invalid;
    if (res.result_int() != 200) {
      spdlog::warn("the social provider answered {} to a token check", res.result_int());
      return SocialCheck::Unavailable;
    }
    const auto j = nlohmann::json::parse(res.body(), nullptr, false);
    if (!j.is_object() || !j.contains("id") || !j["id"].is_string() || j["id"].get_ref<const std::string&>().empty()) {
      spdlog::warn("the social provider's answer to a token check has no id");
      return SocialCheck::Unavailable;
    }
    out.id = j["id"].get<std::string>();
    // A name or picture that is present but not a string throws here and ends as Unavailable with
    // out.id already set, so out counts only when Valid is returned.
    out.name = j.value("name", "");
    out.pictureUrl = j.value("pictureUrl", "");
    return SocialCheck::Valid;
  } catch (const std::exception& e) {
    spdlog::warn("the social provider at {} cannot be reached: {}", baseUrl, e.what());
    return SocialCheck::Unavailable;
  }
}

}  // namespace orv::server
