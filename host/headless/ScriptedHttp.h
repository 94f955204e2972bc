#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "game/platform/Http.h"

namespace orv {

// In-process HTTP client for tests and the headless tool. Answers come from a script (per address,
// else a default); completions wait in a queue until the loop drains it with Deliver, as a real
// client posts them to the main loop.
class ScriptedHttp : public IHttpClient {
 public:
  HttpRequestId Get(const std::string& url, std::function<void(const HttpResponse&)> done) override;
  void Cancel(HttpRequestId id) override;

  // The answer for one address; replaces any earlier one.
  void SetResponse(const std::string& url, HttpResponse response);
  // The answer for addresses without their own.
  void SetDefault(HttpResponse response) { default_ = std::move(response); }
  // While offline every request fails with a network error, whatever the script says.
  void SetOffline(bool offline) { offline_ = offline; }

  // Runs the completions of the requests made before this call; returns how many ran.
  size_t Deliver();
  size_t PendingCount() const { return pending_.size(); }
  // Every address requested, in order.
  const std::vector<std::string>& Requests() const { return requests_; }

  static HttpResponse Ok(std::string body = "");
  static HttpResponse Status(int code, std::string body = "");
  static HttpResponse NetworkError(std::string what = "Cannot connect to destination host");

 private:
  struct Pending {
    HttpRequestId id;
    std::string url;
    std::function<void(const HttpResponse&)> done;
  };
  HttpResponse Answer(const std::string& url) const;

  std::map<std::string, HttpResponse> script_;
  HttpResponse default_ = Ok();
  bool offline_ = false;
  std::deque<Pending> pending_;
  std::vector<std::string> requests_;
  HttpRequestId lastId_ = 0;
};

}  // namespace orv
