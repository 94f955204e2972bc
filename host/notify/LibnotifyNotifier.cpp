#include "host/notify/LibnotifyNotifier.h"

#include <libnotify/notify.h>

#include "game/platform/Log.h"

namespace orv {

LibnotifyNotifier::LibnotifyNotifier(std::string appName) { initialised_ = notify_init(appName.c_str()); }

LibnotifyNotifier::~LibnotifyNotifier() {
  if (initialised_) notify_uninit();
}

void LibnotifyNotifier::RegisterChannel(const NotificationChannel& channel) {
  // Importance 4 and up is a channel of high importance: shown as critical would never time
  // out, so it is normal; lower ones are low.
  urgency_ = channel.importance >= 3 ? NOTIFY_URGENCY_NORMAL : NOTIFY_URGENCY_LOW;
}

bool LibnotifyNotifier::Show(const std::string& channelId, const NotificationContent& content) {
  if (!initialised_) return false;
  NotifyNotification* n = notify_notification_new(content.title.c_str(), content.text.c_str(), "applications-games");
  if (!n) return false;
  notify_notification_set_urgency(n, static_cast<NotifyUrgency>(urgency_));
  notify_notification_set_category(n, channelId.c_str());
  GError* error = nullptr;
  const bool shown = notify_notification_show(n, &error);
  if (error) {
    Log().Error(std::string("notification not shown: ") + error->message);
    g_error_free(error);
  }
  g_object_unref(G_OBJECT(n));
  return shown;
}

}  // namespace orv
