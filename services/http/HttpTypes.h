#pragma once
// The server's view of one HTTP exchange, independent of Beast.
#include <chrono>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace orv::server {

struct Request {
  std::string method;  // "GET", "POST", ...
  std::string path;    // without the query, percent-decoded
  std::map<std::string, std::string> query;
  std::string authorization, country, contentType, host;
  std::string body;
  std::string remoteAddress;
  std::chrono::steady_clock::time_point receivedAt;  // when the whole request had been read
};

struct Response {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  std::map<std::string, std::string> headers;

  static Response json(int status, const nlohmann::json& j);
};

// A refusal with the JSON error body {"error": {"code", "message", "field"}}.
struct ApiError : std::runtime_error {
  ApiError(int httpStatus, std::string errorCode, const std::string& message, std::string fieldName = {})
      : std::runtime_error(message), status(httpStatus), code(std::move(errorCode)), field(std::move(fieldName)) {}
  int status;
  std::string code, field;
};

Response errorResponse(int status, const std::string& code, const std::string& message, const std::string& field = {});

using Responder = std::function<void(Response)>;
// Called on a network thread; must not block. It answers exactly once through the responder,
// from any thread.
using Handler = std::function<void(Request, Responder)>;

// Splits "a/b?x=1&y=%20" into its path and query, decoding %XX and '+'. False for a bad escape.
bool splitTarget(const std::string& target, std::string& path, std::map<std::string, std::string>& query);

}  // namespace orv::server
