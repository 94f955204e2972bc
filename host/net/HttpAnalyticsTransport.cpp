#include "host/net/HttpAnalyticsTransport.h"

#include "host/net/ApiCall.h"

namespace orv {

void HttpAnalyticsTransport::Send(const std::string& batch, std::function<void(bool delivered)> done) {
  const nlohmann::json body = {{"events", nlohmann::json::parse(batch, nullptr, false)}};
  CallApi(http_, backend_, "POST", "/v1/analytics/events", &body, alive_, [done](const ApiAnswer& a) {
    // A batch the server refuses as malformed would be refused forever: it is let go.
    done(a.ok() || a.status == 400);
  });
}

}  // namespace orv
