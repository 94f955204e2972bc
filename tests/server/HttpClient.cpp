/*
 * Sends requests to the server on a local port, each on its own connection, and blocks for the
 * reply. request builds an HTTP message and returns status, body and parsed JSON, while raw writes
 * the bytes untouched, even if they are no valid request. Failures to connect, write or read in
 * request surface as exceptions, since those calls take no error code.
 */
#include "HttpClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace orv::servertest {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

HttpReply HttpClient::request(const std::string& method, const std::string& target, const std::string& body,
                              const std::string& ticket, const std::map<std::string, std::string>& headers) const {
  net::io_context io;
  beast::tcp_stream stream(io);
  stream.expires_after(std::chrono::seconds(10));
  stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port_)));
  http::request<http::string_body> req(http::string_to_verb(method), target, 11);
  req.set(http::field::host, "127.0.0.1:" + std::to_string(port_));
  if (!ticket.empty()) req.set(http::field::authorization, "Bearer " + ticket);
  // set replaces a field of the same name, so a given header overrides the host or ticket above;
  // with a body, the content type below wins in turn.
  for (const auto& [k, v] : headers) req.set(k, v);
  if (!body.empty()) {
    req.set(http::field::content_type, "application/json");
    req.body() = body;
  }
  // Must follow the body, since the content length is derived from it.
  req.prepare_payload();
  http::write(stream, req);
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  // Raised above the parser's default to 67108864 bytes, so that large replies are not refused.
  parser.body_limit(64 * 1024 * 1024);
  http::read(stream, buffer, parser);
  auto& res = parser.get();
  HttpReply out;
  out.status = res.result_int();
  out.body = res.body();
  out.contentType = std::string(res[http::field::content_type]);
  out.json = nlohmann::json::parse(out.body, nullptr, false);
  beast::error_code ec;
  stream.socket().shutdown(tcp::socket::shutdown_both, ec);
  return out;
}

std::string HttpClient::raw(const std::string& bytes) const {
  net::io_context io;
  tcp::socket socket(io);
  socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port_)));
  net::write(socket, net::buffer(bytes));
  timeval tv{2, 0};
  setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  std::string out;
  char buf[4096];
  for (;;) {
    beast::error_code ec;
    const auto n = socket.read_some(net::buffer(buf), ec);
    // The server closing ends the loop like any error, and what came before it is still returned.
    if (ec || n == 0) break;
    out.append(buf, n);
  }
  return out;
}

}  // namespace orv::servertest
