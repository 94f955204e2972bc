#pragma once
#include <memory>

#include "game/account/AnalyticsManager.h"
#include "game/account/LocalNotificationManager.h"
#include "game/economy/InAppPurchaseManager.h"
#include "host/net/CurlHttpClient.h"
#include "host/net/HttpAdsService.h"
#include "host/net/HttpAnalyticsTransport.h"
#include "host/net/HttpBackendClient.h"
#include "host/net/HttpPurchasing.h"
#ifdef ORVANEL_HAVE_LIBNOTIFY
#include "host/notify/LibnotifyNotifier.h"
#endif

namespace orv::app {

// The window's store, advertising, analytics and reminders: the analytics queue and the
// reminders from the start (offline too), the purchasing and advertising services once a
// backend answers.
class CommerceServices {
 public:
  CommerceServices();
  ~CommerceServices();
  CommerceServices(const CommerceServices&) = delete;
  CommerceServices& operator=(const CommerceServices&) = delete;

  // Online: the store, the advertisements and the analytics go through this backend.
  void Connect(CurlHttpClient& http, HttpBackendClient& backend, StoreHooks hooks);
  // Each frame: the analytics batches, the advertisement being played, the reminders due.
  void Frame(double now);
  // The application quits: the "InGameDuration" event closes.
  void Quit();

  InAppPurchaseManager* Store() { return store_.get(); }
  LocalNotificationManager& Reminders() { return *reminders_; }

 private:
  std::unique_ptr<AnalyticsManager> analytics_;
#ifdef ORVANEL_HAVE_LIBNOTIFY
  LibnotifyNotifier notifier_;
#endif
  std::unique_ptr<LocalNotificationManager> reminders_;
  std::unique_ptr<HttpAnalyticsTransport> transport_;
  std::unique_ptr<HttpPurchasing> purchasing_;
  std::unique_ptr<HttpAdsService> ads_;
  std::unique_ptr<InAppPurchaseManager> store_;
  double nextReminderCheck_ = 0;
  bool quit_ = false;
};

}  // namespace orv::app
