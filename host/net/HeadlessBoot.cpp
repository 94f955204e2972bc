/*
 * Drives the start-up controller in a loop and makes the choices a player would make on its
 * screens. The constructor installs this object's clients and the login manager as process-wide
 * services, and the destructor takes them out again, so two of these must not overlap. Run loads
 * the first scene, then alternates Frame with a look at the controller's view until a step or a
 * stop reason settles the result.
 */
#include "host/net/HeadlessBoot.h"

#include <chrono>
#include <thread>

#include "game/account/LoginManager.h"
#include "game/account/VantorelRequest.h"
#include "game/platform/Backend.h"
#include "game/platform/Http.h"
#include "game/platform/Social.h"
#include "game/screens/ScreenTypes.h"

namespace orv {

namespace {
double RealNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

HeadlessBoot::HeadlessBoot(Options options)
    : options_(std::move(options)),
      scheduler_(clock_),
      http_(2, 10),
      backend_(http_, options_.serverUrl),
      social_(http_, options_.socialUrl.empty() ? options_.serverUrl : options_.socialUrl) {
  SetHttp(&http_);
  SetSocial(&social_);
  LoginManager::ResetInstance();
  SocialParameters::Reset();
  auto& lm = LoginManager::Instance();
  lm.SetService(&backend_);
  lm.SetSync(&sync_);
  SetBackend(&lm);
  request_ = std::make_unique<VantorelRequest>(scheduler_);
  boot_ = std::make_unique<BootstrapController>(scenes_);
  if (options_.social) boot_->RequestSocial(options_.social->first, options_.social->second);
  lastReal_ = RealNow();
}

// The controller and the request object go first, while the services installed for them still
// exist. The global pointers are cleared before the members they point to are destroyed.
HeadlessBoot::~HeadlessBoot() {
  boot_.reset();
  request_.reset();
  SetBackend(nullptr);
  LoginManager::ResetInstance();
  SetSocial(nullptr);
  SetHttp(nullptr);
}

void HeadlessBoot::Frame() {
  const double now = RealNow();
  const bool waiting = http_.Pending() > 0;
  if (waiting) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const double real = RealNow();
  // An idle frame that starts at 10.000 s ticks 1/60 s and stores 10.000. If the next one waits
  // and wakes at 10.003, it ticks 0.003 s, so waiting is charged at its real length. The 2 ms
  // sleep keeps the wait from spinning a core.
  const float dt = waiting ? static_cast<float>(real - lastReal_) : 1.0f / 60.0f;
  lastReal_ = waiting ? real : now;
  http_.DrainCompletions();
  clock_.Tick(dt);
  scheduler_.Update();
  boot_->Update(dt);
  scenes_.Update();
}

void HeadlessBoot::Settle(double seconds) {
  const double until = RealNow() + seconds;
  while (http_.Pending() > 0 && RealNow() < until) Frame();
}

bool HeadlessBoot::Run(const ShippedData& data) {
  // The scene's load callback starts the controller, so data is captured by value.
  scenes_.Load(Scenes::BOOTSTRAP, false, [this, data] { boot_->Start(data); });
  const double until = RealNow() + options_.realSecondsLimit;
  while (RealNow() < until) {
    Frame();
    const BootView& v = boot_->View();
    switch (v.step) {
      case BootStep::Agreement: boot_->BtnContinue(); break;
      case BootStep::LoginScreen:
        if (v.internetUnavailableDuringLoginVisible) {
          reason_ = "login failed: " + v.errorConnectToInternet;
          return false;
        }
        // The login screen can stay the current step for several frames while the request is out;
        // the flag keeps the login from being sent again on each of them.
        if (!loginChosen_) {
          loginChosen_ = true;
          if (options_.social)
            boot_->PlayViaSocialnet(options_.social->first, options_.social->second);
          else
            boot_->PlayAsGuest();
        }
        break;
      case BootStep::InternetUnavailable: reason_ = "the backend cannot be reached"; return false;
      case BootStep::UpdateRequired: reason_ = "update required: " + boot_->StopReason(); return false;
      case BootStep::Done: return true;
      default: break;
    }
    if (!boot_->StopReason().empty()) {
      reason_ = boot_->StopReason();
      return false;
    }
    if (!boot_->Error().empty()) {
      reason_ = "shipped data unreadable: " + boot_->Error();
      return false;
    }
  }
  reason_ = "the start-up did not finish within " + std::to_string(static_cast<int>(options_.realSecondsLimit)) + " s";
  return false;
}

}  // namespace orv
