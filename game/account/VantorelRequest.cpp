/*
 * Runs one-off downloads and a repeating connectivity probe over the platform's HTTP client. Only
 * the instance that claimed g_current starts work; a refused load returns handle 0, which Stop
 * ignores. The probe cycles through request, raised result and timed wait, and StopInternetCheck
 * cancels whichever of the two handles is pending.
 */
#include "game/account/VantorelRequest.h"

#include "game/platform/Log.h"

namespace orv {
namespace {
VantorelRequest* g_current = nullptr;
}

VantorelRequest::VantorelRequest(Scheduler& scheduler) : scheduler_(scheduler) {
  if (g_current) return;  // the first one stays in charge
  active_ = true;
  g_current = this;
}

VantorelRequest::~VantorelRequest() {
  StopInternetCheck();
  // An instance that stood aside must not clear the pointer to the one in charge.
  if (active_) g_current = nullptr;
}

VantorelRequest* VantorelRequest::Current() { return g_current; }

VantorelRequest::Handle VantorelRequest::LoadURLContent(const std::string& url,
                                                        std::function<void(const std::string&)> callback) {
  IHttpClient* http = Http();
  if (!active_ || !http) {
    Log().Error("Error While Sending: no HTTP client");
    return 0;
  }
  // The lambda holds the callback but not this object, so destruction does not cancel the
  // download; callers whose captures may die first must Stop it.
  return http->Get(url, [callback = std::move(callback)](const HttpResponse& r) {
    if (r.isNetworkError) {
      Log().Error("Error While Sending: " + r.error);
      return;
    }
    if (callback) callback(r.text);
  });
}

VantorelRequest::Handle VantorelRequest::LoadTexture(const std::string& url, std::function<void(const Picture&)> callback) {
  IHttpClient* http = Http();
  if (!active_ || !http) return 0;
  return http->Get(url, [callback = std::move(callback)](const HttpResponse& r) {
    if (r.isNetworkError || r.isHttpError) return;
    IPictureDecoder* decoder = PictureDecoder();
    Picture picture;
    if (!decoder || !decoder->Decode(r.text, picture)) return;
    if (callback) callback(picture);
  });
}

void VantorelRequest::Stop(Handle handle) {
  if (IHttpClient* http = Http(); http && handle) http->Cancel(handle);
}

void VantorelRequest::CheckInternetConnection(float timeOut, const std::string& url) {
  if (!active_) return;
  StopInternetCheck();
  probeUrl_ = url;
  probeEvery_ = timeOut;
  probing_ = true;
  Probe();
}

void VantorelRequest::StopInternetCheck() {
  probing_ = false;
  scheduler_.Cancel(probeWait_);
  probeWait_ = 0;
  if (IHttpClient* http = Http(); http && probeRequest_) http->Cancel(probeRequest_);
  probeRequest_ = 0;
}

void VantorelRequest::Probe() {
  if (!probing_) return;
  Log().Info("Reachability INTERNET");
  IHttpClient* http = Http();
  // The wait starts after the answer: with 5 seconds and an answer taking 2, probes start about 7
  // apart.
  auto next = [this] { probeWait_ = scheduler_.After(probeEvery_, [this] { Probe(); }); };
  if (!http) {
    isInternetConnected.Raise(false);
    next();
    return;
  }
  probeRequest_ = http->Get(probeUrl_, [this, next](const HttpResponse& r) {
    // Cleared before raising, so a listener that stops the check does not cancel the request being
    // answered; probing_ is then read again to set no new wait.
    probeRequest_ = 0;
    isInternetConnected.Raise(!r.isNetworkError);
    if (probing_) next();
  });
}

}  // namespace orv
