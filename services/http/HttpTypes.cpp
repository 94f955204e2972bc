/*
 * Builds JSON answers and splits a request target into its decoded path and query parameters.
 */
#include "http/HttpTypes.h"

namespace orv::server {

Response Response::json(int status, const nlohmann::json& j) {
  Response r;
  r.status = status;
  // Writes compact JSON; invalid UTF-8 in a string becomes the replacement character, where the
  // default handler would throw.
  r.body = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return r;
}

Response errorResponse(int status, const std::string& code, const std::string& message, const std::string& field) {
  // field is always present in the error object, as null when no field is named.
  nlohmann::json f = field.empty() ? nlohmann::json(nullptr) : nlohmann::json(field);
  return Response::json(status, {{"error", {{"code", code}, {"message", message}, {"field", f}}}});
}

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Returns false on a cut or non-hex escape, leaving out partly filled. "%2F" gives 2 * 16 + 15 =
// 47, a slash; "%2" fails.
bool decode(std::string_view in, std::string& out, bool plusIsSpace) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '%') {
      if (i + 2 >= in.size()) return false;
      const int hi = hexValue(in[i + 1]), lo = hexValue(in[i + 2]);
      if (hi < 0 || lo < 0) return false;
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else if (plusIsSpace && in[i] == '+') {
      out.push_back(' ');
    } else {
      out.push_back(in[i]);
    }
  }
  return true;
}

}  // namespace

// Splits before decoding, so an escaped "&" or "=" stays inside its value. A plus sign means a
// space in the query but stays a plus in the path.
bool splitTarget(const std::string& target, std::string& path, std::map<std::string, std::string>& query) {
  const auto q = target.find('?');
  if (!decode(std::string_view(target).substr(0, q), path, false)) return false;
  if (q == std::string::npos) return true;
  std::string_view rest = std::string_view(target).substr(q + 1);
  while (!rest.empty()) {
    const auto amp = rest.find('&');
    std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
    if (pair.empty()) continue;
    const auto eq = pair.find('=');
    std::string k, v;
    if (!decode(pair.substr(0, eq), k, true)) return false;
    if (eq != std::string_view::npos && !decode(pair.substr(eq + 1), v, true)) return false;
    // The last of repeated names wins: "a=1&&b&a=2" gives a = "2" and b = "".
    query[k] = v;
  }
  return true;
}

}  // namespace orv::server
