#pragma once
#include <string>

namespace orv {

// A channel of the device's notification service.
struct NotificationChannel {
  std::string id, name, description;
  int importance = 4;
  bool vibration = true, lights = false, bypassDoNotDisturb = false, showsBadge = false;
};

// What a notification shows.
struct NotificationContent {
  std::string title, text, largeIcon, smallIcon;
};

// The desktop's notification service: shows one notification now. The game schedules and
// repeats reminders itself (LocalNotificationManager), since a desktop service only shows.
class IDesktopNotifier {
 public:
  virtual ~IDesktopNotifier() = default;
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  // False when the service refused or is not there.
  virtual bool Show(const std::string& channelId, const NotificationContent& content) = 0;
};

}  // namespace orv
