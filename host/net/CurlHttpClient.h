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

// HTTP GET on libcurl. Transfers run on background threads that only move bytes; completions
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

  // Runs the callbacks of finished transfers; call once per frame on the main loop.
  void DrainCompletions();
  // Number of requests started and not yet delivered or cancelled.
  size_t Pending() const;

 private:
  struct Job {
    HttpRequestId id;
    std::string url;
  };
  struct Done {
    HttpRequestId id;
    HttpResponse response;
  };
  void WorkerLoop();
  HttpResponse Transfer(const std::string& url);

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
