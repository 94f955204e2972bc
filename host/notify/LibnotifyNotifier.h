#pragma once
#include <string>

#include "game/platform/Notifications.h"

namespace orv {

// The desktop's notification service through libnotify (the session's D-Bus notification
// daemon). Without a daemon Show answers false and the game goes on.
class LibnotifyNotifier final : public IDesktopNotifier {
 public:
  explicit LibnotifyNotifier(std::string appName = "Orvanel Pool");
  ~LibnotifyNotifier() override;
  LibnotifyNotifier(const LibnotifyNotifier&) = delete;
  LibnotifyNotifier& operator=(const LibnotifyNotifier&) = delete;

  void RegisterChannel(const NotificationChannel& channel) override;
  bool Show(const std::string& channelId, const NotificationContent& content) override;

 private:
  bool initialised_ = false;
  int urgency_ = 1;  // the channel's importance as libnotify's urgency
};

}  // namespace orv
