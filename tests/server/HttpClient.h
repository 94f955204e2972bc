#pragma once
// A blocking HTTP/1.1 client for the tests: one connection per request, JSON in and out.
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace orv::servertest {

struct HttpReply {
  int status = 0;
  std::string body, contentType;
  nlohmann::json json;  // discarded when the body is not JSON
};

class HttpClient {
 public:
  explicit HttpClient(int port) : port_(port) {}
  HttpReply request(const std::string& method, const std::string& target, const std::string& body = {},
                    const std::string& ticket = {}, const std::map<std::string, std::string>& headers = {}) const;
  HttpReply get(const std::string& target, const std::string& ticket = {}) const { return request("GET", target, {}, ticket); }
  HttpReply post(const std::string& target, const nlohmann::json& body, const std::string& ticket = {}) const {
    return request("POST", target, body.dump(), ticket);
  }
  HttpReply patch(const std::string& target, const nlohmann::json& body, const std::string& ticket = {}) const {
    return request("PATCH", target, body.dump(), ticket);
  }
  // Sends bytes as they are and answers what came back before the server closed or 2 s passed.
  std::string raw(const std::string& bytes) const;
  int port() const { return port_; }

 private:
  int port_;
};

}  // namespace orv::servertest
