/*
 * Runs HTTP transfers on worker threads and hands the results back on the thread that calls
 * DrainCompletions. A request waits in jobs_, is transferred by a worker without the lock, and its
 * response waits in finished_ until drained. The callback stays in callbacks_ under the same id
 * meanwhile; a missing entry means the request was cancelled. One mutex guards these containers
 * and stopping_, while abort_ is atomic because transfers read it without the lock.
 */
#include "host/net/CurlHttpClient.h"

#include <curl/curl.h>

namespace orv {
namespace {
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}
// Bodies larger than this are cut off: the game only fetches small texts and pictures.
constexpr size_t MAX_BODY_BYTES = 8u << 20;
size_t AppendBodyLimited(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  // Taking fewer bytes than offered makes libcurl fail the transfer, so the caller gets a network
  // error and not a shortened success.
  if (body->size() + size * count > MAX_BODY_BYTES) return 0;  // aborts the transfer
  return AppendBody(data, size, count, user);
}
// Called by libcurl during a transfer (about once a second when nothing moves); non-zero aborts it.
int AbortWhenAsked(void* abort, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(abort)->load() ? 1 : 0;
}
}  // namespace

CurlHttpClient::CurlHttpClient(int workers, long timeoutSeconds) : timeoutSeconds_(timeoutSeconds) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { WorkerLoop(); });
}

CurlHttpClient::~CurlHttpClient() {
  {
    // Set under the lock, so that a worker between testing the condition and going to sleep cannot
    // miss the wake-up.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  // Ends running transfers early, so that join need not wait for their timeout. Callbacks not yet
  // drained never run.
  abort_ = true;
  wake_.notify_all();
  for (auto& t : threads_) t.join();
  curl_global_cleanup();
}

HttpRequestId CurlHttpClient::Get(const std::string& url, std::function<void(const HttpResponse&)> done) {
  HttpRequest request;
  request.url = url;
  return Request(std::move(request), std::move(done));
}

HttpRequestId CurlHttpClient::Request(HttpRequest request, std::function<void(const HttpResponse&)> done) {
  std::lock_guard<std::mutex> lock(mutex_);
  const HttpRequestId id = ++nextId_;
  callbacks_[id] = std::move(done);
  jobs_.push_back({id, std::move(request)});
  wake_.notify_one();
  return id;
}

// A transfer already running goes on, but DrainCompletions drops its response. Once a drain has
// taken the callback out, cancelling has no effect on it.
void CurlHttpClient::Cancel(HttpRequestId id) {
  std::lock_guard<std::mutex> lock(mutex_);
  callbacks_.erase(id);
}

size_t CurlHttpClient::Pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return callbacks_.size();
}

void CurlHttpClient::DrainCompletions() {
  std::vector<Done> ready;
  std::vector<std::pair<std::function<void(const HttpResponse&)>, HttpResponse>> calls;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ready.swap(finished_);
    for (auto& d : ready) {
      auto it = callbacks_.find(d.id);
      if (it == callbacks_.end()) continue;  // cancelled
      calls.emplace_back(std::move(it->second), std::move(d.response));
      callbacks_.erase(it);
    }
  }
  // Outside the lock: a callback may start the next request.
  for (auto& [fn, response] : calls) {
    if (fn) fn(response);
  }
}

void CurlHttpClient::WorkerLoop() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Tested before the queue, so jobs still waiting at shutdown are not started.
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      if (!callbacks_.count(job.id)) continue;  // cancelled before it started
    }
    // Runs without the lock; otherwise one slow server would block the other workers and every
    // caller of Request.
    HttpResponse response = Transfer(job.request);
    std::lock_guard<std::mutex> lock(mutex_);
    finished_.push_back({job.id, std::move(response)});
  }
}

HttpResponse CurlHttpClient::Transfer(const HttpRequest& request) {
  HttpResponse response;
  CURL* curl = curl_easy_init();
  if (!curl) {
    response.isNetworkError = true;
    response.error = "could not start an HTTP transfer";
    return response;
  }
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_slist* headers = nullptr;
  for (const auto& h : request.headers) headers = curl_slist_append(headers, h.c_str());
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (request.method != "GET") {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    // POSTFIELDS alone would send a POST; CUSTOMREQUEST puts the wanted method in its place.
    // libcurl does not copy the body, so request must outlive the transfer. The explicit size lets
    // a body contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }
  // Only web addresses: a setting or a server reply must not make the game read local files.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  // Limits the whole transfer, connecting included.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds_);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeoutSeconds_);
  // Keeps libcurl from using signals for timeouts, which do not work well with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Despite its name this switches the progress callback on; without it AbortWhenAsked would not
  // be called.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &AbortWhenAsked);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, static_cast<void*>(&abort_));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBodyLimited);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.text);
  const CURLcode rc = curl_easy_perform(curl);
  // Tells only whether the transfer worked. A 404 still arrives as CURLE_OK, so its body is kept
  // and CallApi can read the error code from it.
  if (rc != CURLE_OK) {
    response.isNetworkError = true;
    response.error = curl_easy_strerror(rc);
  } else {
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    response.responseCode = static_cast<int>(code);
    if (code >= 400) {
      response.isHttpError = true;
      response.error = "HTTP status " + std::to_string(code);
    }
  }
  curl_easy_cleanup(curl);
  // Freed only now because libcurl uses the list during the transfer without copying it.
  curl_slist_free_all(headers);
  return response;
}

}  // namespace orv
