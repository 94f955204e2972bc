#pragma once
#include <memory>
#include <optional>
#include <string>

#include "game/core/Scheduler.h"
#include "game/screens/Bootstrap.h"
#include "game/screens/EconomyAdapters.h"
#include "host/headless/ManualClock.h"
#include "host/net/CurlHttpClient.h"
#include "host/net/HttpBackendClient.h"
#include "host/net/HttpSocialClient.h"

namespace orv {

class VantorelRequest;

// The game's start-up run without a window against a real backend: the HTTP clients, the login
// manager installed as the process's backend, the start-up controller and its scenes, stepped
// frame by frame on a loop clock. The clock moves by the real time that passes while requests are
// out and by one 60th of a second a frame otherwise, so the splash takes no real time and the
// 30-second limit is a real 30 seconds of waiting. Settings and files are the caller's (install
// a HostStorage first); the agreement is accepted and the login chosen as an unattended player.
class HeadlessBoot {
 public:
  struct Options {
    std::string serverUrl;
    std::string socialUrl;  // empty: serverUrl
    std::optional<std::pair<std::string, std::string>> social;  // name and password
    double realSecondsLimit = 60.0;
  };
  explicit HeadlessBoot(Options options);
  ~HeadlessBoot();
  HeadlessBoot(const HeadlessBoot&) = delete;
  HeadlessBoot& operator=(const HeadlessBoot&) = delete;

  // Runs until the menus are up, or the start-up stops (no server, a refused login, an update
  // needed, the time limit). True when the menus opened; else Reason() says why.
  bool Run(const ShippedData& data);
  // One frame: completions, due sequences, the controller, the scenes.
  void Frame();
  // Frames until no request is out (or seconds of real time pass).
  void Settle(double seconds = 5.0);
  const std::string& Reason() const { return reason_; }
  BootstrapController& Boot() { return *boot_; }
  SceneFlow& Scenes() { return scenes_; }
  CurlHttpClient& Http() { return http_; }
  HttpBackendClient& Backend() { return backend_; }
  // The login's session ticket (empty before a login), which the realtime service also takes.
  const std::string& Ticket() const { return backend_.Ticket(); }

 private:
  Options options_;
  ManualClock clock_;
  Scheduler scheduler_;
  SceneFlow scenes_;
  CurlHttpClient http_;
  HttpBackendClient backend_;
  HttpSocialClient social_;
  EconomyLoginSync sync_;
  std::unique_ptr<VantorelRequest> request_;
  std::unique_ptr<BootstrapController> boot_;
  std::string reason_;
  double lastReal_ = 0.0;
  bool loginChosen_ = false;
};

}  // namespace orv
