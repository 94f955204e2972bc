/*
 * Shows desktop notifications once they are due and keeps two repeating reminders across runs.
 * One-off notifications wait in memory, while reminders live in the settings store as text, first
 * date, repeat and last occurrence shown. No timer runs here: Update does all the showing, so it
 * has to be called regularly. Dates are written by FormatDate and read back by DateTimeHelper, so
 * both must keep to the same text form.
 */
#include "game/account/LocalNotificationManager.h"

#include <cstdio>

#include "game/core/DateTimeHelper.h"
#include "game/platform/SettingsStore.h"

namespace orv {
namespace {

// Per reminder, beside the id and "Date" entries: its text, icons, repeat and the last
// occurrence shown (the suffixes are this manager's own).
const char* const TEXT = "Text";
const char* const TITLE_KEY = "Title";
const char* const REPEAT = "Repeat";
const char* const SHOWN = "Shown";
const char* const NEXT_ID = "com.vantorel.notificationNextId";

std::string key(const std::string& id, const char* suffix) { return id + suffix; }

struct Civil {
  int year, month, day;
};
Civil civilFromDays(int64_t z) {  // days since 1970-01-01 to a calendar date
  // Shifts the count to start at 1 March of year 0, so that a leap day falls at the end of its
  // year. Day 0 becomes 719468, which is era 4, year 369 of the era and day 306 of that year, and
  // comes out as 1 January 1970.
  z += 719468;
  // An era is 400 years, or 146097 days. The adjustment makes the division round down for negative
  // counts as well, which keeps doe within 0..146096.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // January and February close the March-based year, so they belong to the next calendar year and
  // add one.
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

}  // namespace

static LocalNotificationManager* g_instance = nullptr;

LocalNotificationManager* LocalNotificationManager::Instance() { return g_instance; }

LocalNotificationManager::~LocalNotificationManager() {
  // Clears the pointer only if it is still this object, so destroying an older manager does not
  // unregister a newer one.
  if (g_instance == this) g_instance = nullptr;
}

LocalNotificationManager::LocalNotificationManager(IDesktopNotifier* notifier, std::function<int64_t()> epochSeconds)
    : notifier_(notifier), now_(std::move(epochSeconds)) {
  g_instance = this;
  if (notifier_) notifier_->RegisterChannel({CHANNEL_ID, "Default Channel", "Generic notifications", 4, true, false, false, false});
}

std::string LocalNotificationManager::FormatDate(int64_t t) {
  // Rounds down, so times before 1970 land on the previous day and secs never goes negative: t =
  // -1 gives day -1 and DAY - 1 seconds.
  const int64_t days = (t >= 0 ? t : t - (DAY - 1)) / DAY;
  const int64_t secs = t - days * DAY;
  const Civil c = civilFromDays(days);
  const int hour = static_cast<int>(secs / 3600), minute = static_cast<int>(secs / 60 % 60), second = static_cast<int>(secs % 60);
  char buf[48];
  // Writes a 12-hour clock with no time zone shift: hour 0 prints as 12 AM, 12 as 12 PM and 13 as
  // 1 PM.
  std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%02d:%02d %s", c.month, c.day, c.year, hour % 12 == 0 ? 12 : hour % 12,
                minute, second, hour < 12 ? "AM" : "PM");
  return buf;
}

void LocalNotificationManager::SendNotification(const std::string& title, const std::string& content,
                                                const std::string& largeIcon, const std::string& smallIcon,
                                                int64_t fireTime) {
  // One for later waits in memory for its time in Update (the game sends none across runs).
  pending_.push_back({fireTime, {title, content, largeIcon, smallIcon}});
  // Shows the notification before returning if its time has already come; this also checks the
  // reminders.
  Update();
}

void LocalNotificationManager::SetScheduledNotification(const std::string& title, const std::string& content,
                                                        const std::string& largeIcon, const std::string& smallIcon,
                                                        int64_t startDate, int64_t repeatInterval,
                                                        const std::string& recurringScheduleID) {
  (void)largeIcon, (void)smallIcon;  // the desktop shows the game's own icon
  ISettingsStore* s = SettingsStore();
  if (!s) return;
  // An existing reminder keeps its id and first fire time; only what it says changes.
  if (!s->HasKey(recurringScheduleID)) {
    const int32_t id = s->IncrementInt(NEXT_ID, 1);
    s->SetInt(recurringScheduleID, id);
    s->SetString(key(recurringScheduleID, "Date"), FormatDate(startDate));
    s->SetInt(key(recurringScheduleID, REPEAT), static_cast<int32_t>(repeatInterval));
  }
  s->SetString(key(recurringScheduleID, TITLE_KEY), title);
  s->SetString(key(recurringScheduleID, TEXT), content);
  s->Save();
}

// Calling this again does not postpone anything, because reminders already stored keep their
// dates; only the wording follows entered.
void LocalNotificationManager::ScheduleWeeklyReminders(bool entered) {
  const int64_t now = now_();
  SetScheduledNotification(TITLE,
                           entered ? "Did you know #cuestick# has highest spin to conquer best trick shots. Get it now"
                                   : "Did you enter EVENTS YET, BIGGEST REWARDS ARE UP FOR THE GRABS. PLAY NOW",
                           "large", "small", now + DAY, 7 * DAY, D1_ID);
  SetScheduledNotification(TITLE,
                           entered ? "Risk it all in All In room. You have what it takes to get those big coin bags"
                                   : "Someone is really close to get biggest rewards in events. Its never too late to "
                                     "beat them for it. Enter events and play now",
                           "large", "small", now + 7 * DAY, 7 * DAY, D7_ID);
}

std::optional<int64_t> LocalNotificationManager::FireTime(const std::string& id) const {
  ISettingsStore* s = SettingsStore();
  if (!s) return std::nullopt;
  auto text = s->GetString(key(id, "Date"));
  if (!text) return std::nullopt;
  return DateTimeHelper::GetDateFromString(*text);
}

int LocalNotificationManager::Update() {
  const int64_t now = now_();
  int shown = 0;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->first > now) {
      ++it;
      continue;
    }
    if (notifier_ && notifier_->Show(CHANNEL_ID, it->second)) ++shown;
    // Removed even when there is no notifier or Show fails, so a one-off notification gets a
    // single attempt. erase returns the next element, which is why only the waiting branch
    // advances the iterator.
    it = pending_.erase(it);
  }
  ISettingsStore* s = SettingsStore();
  if (!s) return shown;
  for (const std::string id : {D1_ID, D7_ID}) {
    const auto first = FireTime(id);
    if (!first || now < *first) continue;
    // Without a positive repeat the first date is the only occurrence. With one, whole intervals
    // are added: a weekly reminder first due on day 1 and checked on day 16 gives 15 / 7 = 2
    // intervals, so day 15. Several missed weeks thus produce one notification, not a series.
    const int64_t repeat = s->GetInt(key(id, REPEAT)).value_or(0);
    // The latest occurrence at or before now.
    const int64_t due = repeat > 0 ? *first + (now - *first) / repeat * repeat : *first;
    const auto last = s->GetString(key(id, SHOWN));
    // A missing or unreadable record counts as not shown yet, since INT64_MIN lies before any due
    // time.
    if (last && DateTimeHelper::GetDateFromString(*last).value_or(INT64_MIN) >= due) continue;
    // Recorded and saved before the attempt, so an occurrence is not tried twice even if Show
    // fails; the next one gets its own attempt.
    s->SetString(key(id, SHOWN), FormatDate(due));
    s->Save();
    if (notifier_ && notifier_->Show(CHANNEL_ID, {s->GetString(key(id, TITLE_KEY)).value_or(TITLE),
                                                  s->GetString(key(id, TEXT)).value_or(""), "large", "small"}))
      ++shown;
  }
  return shown;
}

}  // namespace orv
