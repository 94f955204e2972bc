#pragma once
#include <functional>
#include <string>

#include "game/core/CallbackList.h"
#include "game/core/Scheduler.h"
#include "game/platform/Http.h"
#include "game/platform/Picture.h"

namespace orv {

// The game's own downloads (texts from addresses the backend hands out, pictures) and the
// connectivity probe whose result the menus reflect. One per process while the scenes change:
// a second one made while one exists stands aside (IsActive false) and does nothing.
class VantorelRequest {
 public:
  using Handle = HttpRequestId;

  explicit VantorelRequest(Scheduler& scheduler);
  ~VantorelRequest();
  VantorelRequest(const VantorelRequest&) = delete;
  VantorelRequest& operator=(const VantorelRequest&) = delete;

  // The request object in charge, or null.
  static VantorelRequest* Current();
  bool IsActive() const { return active_; }

  // GET of a text: callback with the body whatever the status (an error page's too); a network
  // failure is logged ("Error While Sending: ...") and the callback is not called.
  Handle LoadURLContent(const std::string& url, std::function<void(const std::string&)> callback);
  // GET of a picture: callback with the decoded picture; nothing on a network failure, an HTTP
  // error status or bytes that are not a picture.
  Handle LoadTexture(const std::string& url, std::function<void(const Picture&)> callback);
  // Stops a download: its callback will not run.
  void Stop(Handle handle);
  // Probes url every timeOut seconds of the loop's clock, raising isInternetConnected with
  // whether an answer came (any status) each time, until StopInternetCheck or destruction.
  void CheckInternetConnection(float timeOut, const std::string& url);
  void StopInternetCheck();

  CallbackList<bool> isInternetConnected;

 private:
  void Probe();

  Scheduler& scheduler_;
  bool active_ = false;
  std::string probeUrl_;
  float probeEvery_ = 0.0f;
  Scheduler::Handle probeWait_ = 0;
  HttpRequestId probeRequest_ = 0;
  bool probing_ = false;
};

}  // namespace orv
