/*
 * Sets up the window's analytics and reminders at once, and its store and advertising when Connect
 * is given a backend. Bare pointers to members go to the process-wide analytics and AdsManagement,
 * so the destructor takes them back before the members die. Frame keeps the parts running, and
 * Quit closes the session event once, whether it is called directly or by the destructor.
 */
#include "apps/orvanel/Commerce.h"

#include <cstdio>
#include <ctime>
#include <random>

#include "game/economy/AdsManagement.h"
#include "game/economy/MarqueeAdsAdapter.h"
#include "game/platform/SettingsStore.h"

namespace orv::app {
namespace {

int64_t WallClock() { return static_cast<int64_t>(std::time(nullptr)); }

// Event ids unique to this run of this install: a random word and the start time.
std::string RunId() {
  std::random_device rd;
  // The longest id is 16 hex digits, a dash and 20 characters of time, 38 bytes with the
  // terminator.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08x%08x-%lld", rd(), rd(), static_cast<long long>(WallClock()));
  return buf;
}

}  // namespace

CommerceServices::CommerceServices() {
  analytics_ = std::make_unique<AnalyticsManager>(AnalyticsQueueConfig{RunId(), WallClock});
  SetAnalytics(analytics_.get());
#ifdef ORVANEL_HAVE_LIBNOTIFY
  reminders_ = std::make_unique<LocalNotificationManager>(&notifier_, WallClock);
#else
  reminders_ = std::make_unique<LocalNotificationManager>(nullptr, WallClock);
#endif
  // A first start schedules the two reminders; the events screen keeps their texts current.
  if (SettingsStore() && !SettingsStore()->HasKey(LocalNotificationManager::D1_ID)) reminders_->ScheduleWeeklyReminders(false);
  AdsManagement::Instance().Init(false, nullptr);
}

CommerceServices::~CommerceServices() {
  Quit();
  AdsManagement::Instance().OnAdResult = nullptr;
  AdsManagement::Instance().Init(false, nullptr);
  store_.reset();
  // Withdraws the global pointer only if it is still this object's own.
  if (Analytics() == analytics_.get()) SetAnalytics(nullptr);
}

void CommerceServices::Connect(CurlHttpClient& http, HttpBackendClient& backend, StoreHooks hooks) {
  transport_ = std::make_unique<HttpAnalyticsTransport>(http, backend);
  analytics_->SetTransport(transport_.get());
  purchasing_ = std::make_unique<HttpPurchasing>(http, backend);
  ads_ = std::make_unique<HttpAdsService>(http, backend);
  AdsManagement::Instance().Init(false, ads_.get());
  // Copied before hooks is moved into the store manager below, which would leave the original
  // unusable here.
  auto toast = hooks.toast;
  AdsManagement::Instance().OnAdResult = [toast](ShowResult result, int32_t credited) {
    if (!toast) return;
    if (result == ShowResult::Finished) toast(std::to_string(credited) + " Chips are added,Thank you!", 2.0f);
    else if (result == ShowResult::Failed) toast("No video available right now, please try again later", 2.0f);
  };
  store_ = std::make_unique<InAppPurchaseManager>(purchasing_.get(), std::move(hooks));
}

void CommerceServices::Frame(double now) {
  analytics_->Update(now);
  if (auto* m = AdsManagement::Instance().Marquee()) m->Update(now);
  if (now >= nextReminderCheck_) {
    // The check time starts at 0, so the first frame checks the reminders and later checks come at
    // least 30 seconds apart.
    nextReminderCheck_ = now + 30.0;
    reminders_->Update();
  }
}

void CommerceServices::Quit() {
  if (quit_) return;
  quit_ = true;
  analytics_->EndTimedEvent("InGameDuration");
}

}  // namespace orv::app
