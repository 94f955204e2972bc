/*
 * Turns an API call into an HTTP request and its response into an ApiAnswer for the caller's
 * callback.
 */
#include "host/net/ApiCall.h"

namespace orv {

void CallApi(CurlHttpClient& http, const HttpBackendClient& backend, const std::string& method, const std::string& path,
             const nlohmann::json* body, std::weak_ptr<void> alive, std::function<void(const ApiAnswer&)> done) {
  HttpRequest req;
  req.method = method;
  req.url = backend.BaseUrl() + path;
  req.headers.push_back("Accept: application/json");
  if (backend.HasSession()) req.headers.push_back("Authorization: Bearer " + backend.Ticket());
  if (body) {
    req.headers.push_back("Content-Type: application/json");
    // Invalid UTF-8 in a string is replaced; the default handler would throw.
    req.body = body->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  http.Request(std::move(req), [alive = std::move(alive), done = std::move(done)](const HttpResponse& r) {
    if (alive.expired()) return;
    ApiAnswer a;
    if (!r.isNetworkError) {
      a.status = r.responseCode;
      // Parses without exceptions. Text that is not JSON becomes a null body, so ok() is false
      // even with status 200.
      a.body = nlohmann::json::parse(r.text, nullptr, false);
      if (a.body.is_discarded()) a.body = nullptr;
      if (a.body.is_object() && a.body.contains("error") && a.body["error"].is_object())
        a.errorCode = a.body["error"].value("code", "");
    }
    done(a);
  });
}

}  // namespace orv
