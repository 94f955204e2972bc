// The two weekly reminders on a manual clock: created once with their first fire times, texts
// that follow the events screen, shown when due while running and once for what was missed.
#include <gtest/gtest.h>

#include "game/account/LocalNotificationManager.h"
#include "game/core/DateTimeHelper.h"
#include "game/platform/SettingsStore.h"
#include "host/headless/ManualClock.h"
#include "host/headless/MemorySettingsStore.h"

namespace orv {
namespace {

using LNM = LocalNotificationManager;

struct ShownNotifications : IDesktopNotifier {
  std::vector<NotificationChannel> channels;
  std::vector<NotificationContent> shown;
  void RegisterChannel(const NotificationChannel& c) override { channels.push_back(c); }
  bool Show(const std::string& channel, const NotificationContent& c) override {
    EXPECT_EQ(channel, "channel_id");
    shown.push_back(c);
    return true;
  }
};

class RemindersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSettingsStore(&store);
    clock.SetTime(static_cast<double>(*DateTimeHelper::FromCivil(2026, 12, 21, 18, 30, 0)));
  }
  void TearDown() override { SetSettingsStore(nullptr); }
  // A run of the game: a new manager over the same settings, as after a restart.
  LNM Run() {
    return LNM(&desktop, [this] { return static_cast<int64_t>(clock.Now()); });
  }
  int64_t Now() const { return static_cast<int64_t>(clock.Now()); }

  MemorySettingsStore store;
  ManualClock clock;
  ShownNotifications desktop;
};

TEST_F(RemindersTest, FirstRunCreatesBothWithTheirFireTimesAndLaterVisitsOnlyChangeTheText) {
  auto m = Run();
  ASSERT_EQ(desktop.channels.size(), 1u);
  EXPECT_EQ(desktop.channels[0].id, "channel_id");
  EXPECT_EQ(desktop.channels[0].name, "Default Channel");
  EXPECT_EQ(desktop.channels[0].description, "Generic notifications");
  EXPECT_EQ(desktop.channels[0].importance, 4);

  const int64_t start = Now();
  m.ScheduleWeeklyReminders(false);
  EXPECT_EQ(m.FireTime(LNM::D1_ID), start + LNM::DAY);
  EXPECT_EQ(m.FireTime(LNM::D7_ID), start + 7 * LNM::DAY);
  EXPECT_EQ(store.GetString("com.vantorel.d1notificationDate"), "12/22/2026 6:30:00 PM");
  const auto ids = std::make_pair(store.GetInt(LNM::D1_ID), store.GetInt(LNM::D7_ID));
  ASSERT_TRUE(ids.first && ids.second);
  EXPECT_NE(*ids.first, *ids.second);

  // Three hours later every event is entered: the same reminders, new texts, same times.
  clock.Advance(3 * 3600);
  m.ScheduleWeeklyReminders(true);
  EXPECT_EQ(m.FireTime(LNM::D1_ID), start + LNM::DAY);
  EXPECT_EQ(m.FireTime(LNM::D7_ID), start + 7 * LNM::DAY);
  EXPECT_EQ(std::make_pair(store.GetInt(LNM::D1_ID), store.GetInt(LNM::D7_ID)), ids);
  EXPECT_EQ(store.GetString("com.vantorel.d1notificationText"),
            "Did you know #cuestick# has highest spin to conquer best trick shots. Get it now");
  EXPECT_TRUE(desktop.shown.empty());
}

TEST_F(RemindersTest, DueRemindersShowWhileRunningRepeatWeeklyAndMissedOnesShowOnceAtTheNextStart) {
  auto m = Run();
  m.ScheduleWeeklyReminders(false);
  EXPECT_EQ(m.Update(), 0);
  clock.Advance(LNM::DAY - 1);
  EXPECT_EQ(m.Update(), 0);
  clock.Advance(1);
  ASSERT_EQ(m.Update(), 1);
  EXPECT_EQ(desktop.shown[0].title, "Orvanel Pool");
  EXPECT_EQ(desktop.shown[0].text, "Did you enter EVENTS YET, BIGGEST REWARDS ARE UP FOR THE GRABS. PLAY NOW");
  EXPECT_EQ(m.Update(), 0);  // shown once per occurrence
  clock.Advance(6 * LNM::DAY);
  ASSERT_EQ(m.Update(), 1);  // day 7: the seven-day one
  EXPECT_EQ(desktop.shown[1].text,
            "Someone is really close to get biggest rewards in events. Its never too late to beat them for it. "
            "Enter events and play now");
  clock.Advance(LNM::DAY);
  EXPECT_EQ(m.Update(), 1);  // day 8: the one-day one again, a week after its first

  // The game is closed for three weeks: at the next start each reminder shows once.
  clock.Advance(21 * LNM::DAY + 3600);
  auto next = Run();
  EXPECT_EQ(next.Update(), 2);
  EXPECT_EQ(next.Update(), 0);
  clock.Advance(7 * LNM::DAY);
  EXPECT_EQ(next.Update(), 2);
  EXPECT_EQ(desktop.shown.size(), 7u);
}

TEST_F(RemindersTest, DateTextsRoundTripThroughTheStoredFormat) {
  for (const auto& [y, mo, d, h, mi] : {std::tuple{2026, 1, 1, 0, 0}, std::tuple{2026, 2, 28, 12, 5},
                                       std::tuple{2028, 2, 29, 23, 59}, std::tuple{2030, 12, 31, 11, 0}}) {
    const int64_t t = *DateTimeHelper::FromCivil(y, mo, d, h, mi, 7);
    EXPECT_EQ(DateTimeHelper::GetDateFromString(LNM::FormatDate(t)), t) << LNM::FormatDate(t);
  }
  EXPECT_EQ(LNM::FormatDate(*DateTimeHelper::FromCivil(2026, 3, 4, 0, 15, 0)), "3/4/2026 12:15:00 AM");
}

}  // namespace
}  // namespace orv
