#pragma once
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "host/net/CurlHttpClient.h"
#include "host/net/HttpBackendClient.h"

namespace orv {

// The answer of one call to orvanel-server's API: status 0 when the server was not reached;
// errorCode is the API's error code ("receipt_used") on an error answer.
struct ApiAnswer {
  int status = 0;
  nlohmann::json body;
  std::string errorCode;
  bool ok() const { return status >= 200 && status < 300 && body.is_object(); }
};

// Sends a call with the backend client's session ticket; done runs on the main loop unless
// alive has expired by then (its owner is gone).
void CallApi(CurlHttpClient& http, const HttpBackendClient& backend, const std::string& method, const std::string& path,
             const nlohmann::json* body, std::weak_ptr<void> alive, std::function<void(const ApiAnswer&)> done);

}  // namespace orv
