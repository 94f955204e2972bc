#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace orv {

// Result of one HTTP request. A network-level failure (no connection, name resolution, time-out)
// sets isNetworkError and leaves the status 0; a response with status 400 or above sets
// isHttpError and still carries its body.
struct HttpResponse {
  bool isNetworkError = false;
  bool isHttpError = false;
  int responseCode = 0;
  std::string text;   // response body (bytes as received)
  std::string error;  // what went wrong, for the log; empty on success
};

using HttpRequestId = uint64_t;

// The game's own HTTP client: GET requests for texts and pictures. Requests run in the background;
// their completions are delivered on the main loop (the host drains them each frame), never on
// another thread, so callbacks may change game state without locking.
class IHttpClient {
 public:
  virtual ~IHttpClient() = default;
  // Starts a GET of url; done runs exactly once on the main loop unless the request is cancelled
  // before it completes. Never calls done from inside Get.
  virtual HttpRequestId Get(const std::string& url, std::function<void(const HttpResponse&)> done) = 0;
  // Drops a running request: its callback will not run. Unknown or finished ids are ignored.
  virtual void Cancel(HttpRequestId id) = 0;
};

// Process-wide client installed by the host; nullptr (the default) means no HTTP.
void SetHttp(IHttpClient* http);
IHttpClient* Http();

}  // namespace orv
