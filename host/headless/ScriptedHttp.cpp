/*
 * Queues each request under a rising id and answers it only when Deliver runs. The answer is
 * chosen at that moment, so a script or offline change made after Get still counts.
 */
#include "host/headless/ScriptedHttp.h"

#include <algorithm>

namespace orv {

HttpRequestId ScriptedHttp::Get(const std::string& url, std::function<void(const HttpResponse&)> done) {
  const HttpRequestId id = ++lastId_;
  requests_.push_back(url);
  pending_.push_back({id, url, std::move(done)});
  return id;
}

// The address stays in Requests(); only the waiting completion is dropped.
void ScriptedHttp::Cancel(HttpRequestId id) {
  std::erase_if(pending_, [id](const Pending& p) { return p.id == id; });
}

void ScriptedHttp::SetResponse(const std::string& url, HttpResponse response) {
  script_[url] = std::move(response);
}

HttpResponse ScriptedHttp::Answer(const std::string& url) const {
  if (offline_) return NetworkError();
  const auto it = script_.find(url);
  return it != script_.end() ? it->second : default_;
}

size_t ScriptedHttp::Deliver() {
  // Only the requests already queued: a callback that starts a new request waits for the next drain.
  const HttpRequestId last = lastId_;
  size_t ran = 0;
  // Ids rise along the queue, so checking the front is enough: with last = 2, a request 3 made by
  // callback 1 stays queued.
  while (!pending_.empty() && pending_.front().id <= last) {
    // Taken out before its callback runs, because that callback may call Get or Cancel and change
    // the queue.
    Pending p = std::move(pending_.front());
    pending_.pop_front();
    p.done(Answer(p.url));
    ++ran;
  }
  return ran;
}

HttpResponse ScriptedHttp::Ok(std::string body) {
  HttpResponse r;
  r.responseCode = 200;
  r.text = std::move(body);
  return r;
}

HttpResponse ScriptedHttp::Status(int code, std::string body) {
  HttpResponse r;
  r.responseCode = code;
  r.isHttpError = code >= 400;
  r.text = std::move(body);
  if (r.isHttpError) r.error = "HTTP/1.1 " + std::to_string(code);
  return r;
}

HttpResponse ScriptedHttp::NetworkError(std::string what) {
  HttpResponse r;
  r.isNetworkError = true;
  r.error = std::move(what);
  return r;
}

}  // namespace orv
