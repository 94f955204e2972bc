/*
 * Exercises reward claims, reward list and date parsing, and the event catalogue. A claim is
 * checked at both ends: in the wallet and XP it changes on this side, and in the calls recorded by
 * the test backend, whose reachable flag decides whether the claim succeeds. The catalogue tests
 * feed JSON text through the factory, then query sorting and currency at a fixed time, so no
 * result depends on the real clock.
 */
#include <gtest/gtest.h>

#include "game/account/GameConfig.h"
#include "game/account/PersistentConstants.h"
#include "game/core/DataError.h"
#include "game/core/DateTimeHelper.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/events/EventCatalogue.h"
#include "game/events/EventsManager.h"
#include "tests/economy/EconomyFixture.h"

namespace orv::test {
namespace {

using K = PersistentConstants;

// Each test starts with 100 chips, one unclaimed reward and one already claimed, and counts
// callback outcomes in done and failed.
class RewardClaims : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    store.SetInt(K::Chips, 100);
    rewards.Build(R"({"rewards":[{"id":"r1","name":"Welcome","description":"d","coins":300,"xp":20,"claimed":false},
                                 {"id":"r2","name":"Old","coins":50,"xp":0,"claimed":true}]})");
  }
  RewardManager& rewards = RewardManager::Instance();
  int done = 0, failed = 0;
  // The return value says whether the claim was started, not whether it was paid. With the backend
  // down it is still true and the outcome arrives through the failure callback.
  bool Claim(const char* id) {
    return rewards.ClaimReward(id, [this](const Reward&) { ++done; }, [this] { ++failed; });
  }
};

// The opening 100 chips plus the reward's 300 give 400. The backend must see one currency call of
// 300, the XP statistic and the rewritten list.
TEST_F(RewardClaims, SuccessGrantsCoinsXPAndWritesTheList) {
  backend.reachable = true;
  EXPECT_TRUE(Claim("r1"));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), 400);
  EXPECT_EQ(PlayerStatsManager::Instance().CurrentXP(), 20);
  ASSERT_EQ(backend.currencyCalls.size(), 1u);
  EXPECT_EQ(backend.currencyCalls[0].amount, 300);
  EXPECT_TRUE(backend.LastStatistic(K::StatXP).has_value());
  // The list written to the backend reads back with r1 claimed.
  const auto written = RewardManager::Parse(*backend.LastPlayerData(K::Rewards));
  ASSERT_EQ(written.rewards.size(), 2u);
  EXPECT_TRUE(written.rewards[0].claimed);
  EXPECT_EQ(written.rewards[0].name, "Welcome");
  EXPECT_FALSE(Claim("r1"));  // claimed already: nothing pays twice
  EXPECT_EQ(done, 1);
}

TEST_F(RewardClaims, FailureAndUnknownIds) {
  EXPECT_TRUE(Claim("r1"));  // backend unreachable
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), 100);
  EXPECT_TRUE(rewards.Rewards()[0].claimed);  // stays marked until the next login
  EXPECT_FALSE(Claim("R1"));                      // ids compare exactly
  EXPECT_FALSE(Claim("r2"));
  // The first claim's write is recorded even though it failed. The two refused ids stop before the
  // backend, so the count stays at one.
  EXPECT_EQ(backend.playerDataWrites.size(), 1u);
}

// A wrong top-level type, a missing id and negative coins throw, while an object with no rewards
// key is simply an empty list.
TEST(RewardList, BadListsAreRejected) {
  EXPECT_THROW(RewardManager::Parse("[1,2]"), DataError);
  EXPECT_THROW(RewardManager::Parse(R"({"rewards":[{"name":"no id"}]})"), DataError);
  EXPECT_THROW(RewardManager::Parse(R"({"rewards":[{"id":"a","coins":-5}]})"), DataError);
  EXPECT_TRUE(RewardManager::Parse("{}").rewards.empty());
}

TEST(DateTimeHelper, AcceptedForms) {
  const int64_t base = *DateTimeHelper::FromCivil(2026, 12, 22, 18, 30, 5);
  EXPECT_EQ(DateTimeHelper::GetDateFromString("2026-12-22T18:30:05Z"), base);
  EXPECT_EQ(DateTimeHelper::GetDateFromString("2026-12-22 18:30:05"), base);
  // An offset is converted to UTC, so 20:30:05 at +02:00 is 18:30:05, and the fraction of a second
  // is dropped.
  EXPECT_EQ(DateTimeHelper::GetDateFromString("2026-12-22T20:30:05.250+02:00"), base);
  EXPECT_EQ(DateTimeHelper::GetDateFromString("12/22/2026 6:30:05 PM"), base);
  EXPECT_EQ(DateTimeHelper::GetDateFromString("12/22/2026 18:30:05"), base);
  // A date without a time means midnight UTC, which is 18 h 30 min 5 s before base.
  EXPECT_EQ(DateTimeHelper::GetDateFromString("2026-12-22"), base - (18 * 3600 + 30 * 60 + 5));
  EXPECT_EQ(DateTimeHelper::GetDateFromString("1970-01-01T00:00:00Z"), 0);
  // Bad input gives no value instead of a clamped one: 2026 is not a leap year, 13:00 cannot carry
  // PM, and trailing text spoils an otherwise valid date.
  for (const char* bad : {"", "tomorrow", "2026-13-01", "2026-02-29", "2026-12-22T25:00", "12/22/2026 13:00 PM",
                          "2026-12-22T18:30:05Zjunk"})
    EXPECT_FALSE(DateTimeHelper::GetDateFromString(bad)) << bad;
}

// The events are deliberately out of start order, and an unknown field is present that the parser
// must ignore.
constexpr const char* CATALOGUE = R"({"winnerBannerURL":"banner.png","winnerBannerId":"w7","bannerDisplayCount":2,
  "unknownField":true,
  "events":[
    {"eventId":"late","eventType":"once","startTime":"2026-03-01T00:00:00Z","endTime":"2026-03-10T00:00:00Z",
     "xpAfterWin":50,"leaderboardID":"lateLB","trophiesAfterWin":3,"winnerPrize":1000},
    {"eventId":"weekly","eventType":"automatic","startTime":"2026-01-01T00:00:00Z","endTime":"2026-01-08T00:00:00Z"},
    {"eventId":"early","startTime":"2026-02-01T00:00:00Z","endTime":"2026-02-05T00:00:00Z"}]})";

TEST(EventCatalogue, FieldsOrderAndCurrency) {
  auto m = EventsManagerFactory::Create(CATALOGUE);
  EXPECT_EQ(m->Data().winnerBannerId, "w7");
  EXPECT_EQ(m->Data().bannerDisplayCount, 2);
  const Events* late = m->GetEventDetailsForId("late");
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->xpAfterWin, 50);
  EXPECT_EQ(late->xpAfterLoss, 0);  // missing fields take zero
  EXPECT_EQ(late->leaderboardID, "lateLB");
  EXPECT_EQ(m->GetEventDetailsForId("none"), nullptr);

  std::vector<std::string> order;
  for (const auto& e : m->GetSortedEventsByDate()) order.push_back(e.eventId);
  EXPECT_EQ(order, (std::vector<std::string>{"weekly", "early", "late"}));

  const int64_t now = *DateTimeHelper::GetDateFromString("2026-02-20T00:00:00Z");
  // The window closed on 8 January, yet on 20 February an automatic event still counts as current.
  EXPECT_TRUE(EventsManager::IsCurrent(*m->GetEventDetailsForId("weekly"), now));  // recurring
  EXPECT_FALSE(EventsManager::IsCurrent(*m->GetEventDetailsForId("early"), now));
  EXPECT_TRUE(EventsManager::IsPast(*m->GetEventDetailsForId("early"), now));
  // This event starts only on 1 March: an event that has not begun counts as current, because its
  // end still lies ahead.
  EXPECT_TRUE(EventsManager::IsCurrent(*m->GetEventDetailsForId("late"), now));
  auto ids = [](const std::vector<Events>& list) {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(e.eventId);
    return out;
  };
  EXPECT_EQ(ids(m->GetCurrentEvents(now)), (std::vector<std::string>{"weekly", "late"}));
  EXPECT_EQ(ids(m->GetPastEvents(now)), std::vector<std::string>{"early"});
}

TEST(EventCatalogue, BadFilesKeepThePreviousCatalogue) {
  ScopedMemorySettingsStore settings;
  GameConfig::ResetInstance();
  auto& config = GameConfig::Instance();
  // A good catalogue has to be in place first, since the loop below checks that it survives each
  // bad load.
  LoadEventCatalogue(config, CATALOGUE);
  ASSERT_TRUE(config.eventData);
  EXPECT_EQ(config.currentEvents, (std::vector<std::string>{"weekly", "early", "late"}));
  // Each bad text is paired with the path the error must name. Text that is not JSON at all has no
  // field to blame, so its path is empty.
  const std::pair<const char*, const char*> bad[] = {
      {"not json", ""},
      {R"({"events":[{"eventId":"a","startTime":"soon","endTime":"2026-01-01"}]})", "events[0].startTime"},
      {R"({"events":[{"eventId":"a","startTime":"2026-01-01","endTime":"2026-01-02","xpAfterWin":"lots"}]})",
       "events[0].xpAfterWin"},
      {R"({"events":[{"startTime":"2026-01-01","endTime":"2026-01-02"}]})", "events[0].eventId"},
      {R"({"events":{}})", "events"},
  };
  for (const auto& [json, field] : bad) {
    try {
      EventsManagerFactory::Parse(json, "Events_v3.json");
      ADD_FAILURE() << "accepted " << json;
    } catch (const DataError& e) {
      EXPECT_EQ(e.Field(), field) << e.what();
    }
    // Parse throws on this text, but loading it must not: the error stays inside, and both the
    // config and the factory instance keep the earlier catalogue.
    LoadEventCatalogue(config, json);
    EXPECT_NE(config.eventData->GetEventDetailsForId("late"), nullptr);
    EXPECT_NE(EventsManagerFactory::Instance()->GetEventDetailsForId("late"), nullptr);
  }
  GameConfig::ResetInstance();
}

}  // namespace
}  // namespace orv::test
