#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "game/platform/Http.h"

namespace orv {

// A request of any method, for host-side clients that speak a service's API.
struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::string body;
};

// HTTP on libcurl. Transfers run on background threads that only move bytes; completions
// wait in a queue until the loop calls DrainCompletions, so callbacks run on the main loop.
// Destruction aborts the transfers under way (within about a second) rather than waiting for
// their time-out, so a game that quits while a host does not answer does not hang.
class CurlHttpClient final : public IHttpClient {
 public:
  // workers: transfer threads; timeoutSeconds: limit of one whole transfer.
  explicit CurlHttpClient(int workers = 2, long timeoutSeconds = 10);
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  HttpRequestId Get(const std::string& url, std::function<void(const HttpResponse&)> done) override;
  void Cancel(HttpRequestId id) override;
  // Any method, headers and body; done runs on the main loop like Get's.
  HttpRequestId Request(HttpRequest request, std::function<void(const HttpResponse&)> done);

  // Runs the callbacks of finished transfers; call once per frame on the main loop.
  void DrainCompletions();
  // Number of requests started and not yet delivered or cancelled.
  size_t Pending() const;

 private:
  struct Job {
    HttpRequestId id;
    HttpRequest request;
  };
  struct Done {
    HttpRequestId id;
    HttpResponse response;
  };
  void WorkerLoop();
  HttpResponse Transfer(const HttpRequest& request);

  long timeoutSeconds_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::vector<Done> finished_;
  std::unordered_map<HttpRequestId, std::function<void(const HttpResponse&)>> callbacks_;  // main loop only
  HttpRequestId nextId_ = 0;
  bool stopping_ = false;
  std::atomic<bool> abort_{false};  // read by running transfers
  std::vector<std::thread> threads_;
};

}  // namespace orv
