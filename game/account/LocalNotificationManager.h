#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/platform/Notifications.h"

namespace orv {

// The two weekly reminders that bring the player back. The desktop's notification service only
// shows, so the schedule is the game's: each reminder's id, first fire time, repeat and text are
// kept in the settings store, and Update shows the occurrences that fell due, while the game runs
// and, for the ones missed while it was closed, once at the next start.
class LocalNotificationManager {
 public:
  static constexpr const char* CHANNEL_ID = "channel_id";
  static constexpr const char* TITLE = "Orvanel Pool";
  static constexpr const char* D1_ID = "com.vantorel.d1notification";
  static constexpr const char* D7_ID = "com.vantorel.d7notification";
  static constexpr int64_t DAY = 24 * 3600;

  // epochSeconds: the wall clock (seconds since 1970, the device's local time as UTC fields).
  LocalNotificationManager(IDesktopNotifier* notifier, std::function<int64_t()> epochSeconds);
  ~LocalNotificationManager();
  LocalNotificationManager(const LocalNotificationManager&) = delete;
  LocalNotificationManager& operator=(const LocalNotificationManager&) = delete;
  // The one the host made, for the events screen; nullptr when none.
  static LocalNotificationManager* Instance();

  void SendNotification(const std::string& title, const std::string& content, const std::string& largeIcon,
                        const std::string& smallIcon, int64_t fireTime);
  // Schedules a repeating reminder, or gives an existing one the new text (it keeps its first fire time).
  void SetScheduledNotification(const std::string& title, const std::string& content, const std::string& largeIcon,
                                const std::string& smallIcon, int64_t startDate, int64_t repeatInterval,
                                const std::string& recurringScheduleID);
  // The events screen's two reminders; entered: every current event has been entered.
  void ScheduleWeeklyReminders(bool entered);
  // Shows what fell due since the last look: at most one notification per reminder, however
  // many weeks passed while the game was closed. Answers how many were shown.
  int Update();

  // The stored first fire time of a reminder, for tests and tools.
  std::optional<int64_t> FireTime(const std::string& recurringScheduleID) const;

  // "12/22/2026 6:30:05 PM": the date format the reminders' dates are stored in.
  static std::string FormatDate(int64_t t);

 private:
  IDesktopNotifier* notifier_;
  std::function<int64_t()> now_;
  std::vector<std::pair<int64_t, NotificationContent>> pending_;
};

}  // namespace orv
