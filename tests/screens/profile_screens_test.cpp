// The player's own popups without a window: the cue panel's lists and purchases, the achievement
// rows and claims, the reward rows, the name prompt's checks and the unlock banner's animation.
#include <gtest/gtest.h>

#include "game/account/LoginManager.h"
#include "game/account/PersistentConstants.h"
#include "game/economy/CueStatsManager.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/platform/Files.h"
#include "game/screens/ProfileScreens.h"
#include "tests/economy/EconomyFixture.h"
#include "tests/screens/Fakes.h"

namespace orv::test {
namespace {

using K = PersistentConstants;

// Entries 91 and 92 are two tiers of one group, at 2 and 5 matches, so a single report advances
// both. 92 also carries no XP and a malformed colour, and its row still has to be listed.
constexpr const char* ACHIEVEMENTS = R"({"Achievements":[
  {"id":91,"groupID":9,"achievementName":"Warm Up","achievementDescription":"Play 2 matches","achievementXP":30,
   "achievementReward":200,"achievementProgression":0,"achievementMaximumProgression":2,"progressColor":"#3498DB"},
  {"id":92,"groupID":9,"achievementName":"Regular","achievementDescription":"Play 5 matches","achievementXP":0,
   "achievementReward":900,"achievementProgression":0,"achievementMaximumProgression":5,"progressColor":"bad"},
  {"id":101,"groupID":10,"achievementName":"First Taste","achievementDescription":"Win a match","achievementXP":10,
   "achievementReward":100,"achievementProgression":0,"achievementMaximumProgression":1,"progressColor":"#2ECC71"}]})";

// Adds a clock, a scheduler and the shipped cue table to the economy fixture, and records what the
// popups ask of the menus: toasts by text, store openings by count.
class ProfileScreensTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    clock.SetDeltaTime(1.0f / 60.0f);
    CueStatsManager::Instance().Init(ReadShippedTable("CueSticksData.json"));
  }
  // The callbacks capture this fixture, so the returned screens must not outlive the test. The
  // toast's duration is dropped.
  ProfileScreens Make() {
    return ProfileScreens(
        scheduler, [this](const std::string& t, float) { toasts.push_back(t); }, [this] { ++storeOpened; });
  }
  ManualClock clock;
  Scheduler scheduler{clock};
  std::vector<std::string> toasts;
  int storeOpened = 0;
};

// Card ids in display order, so one comparison checks both the filter and the sorting.
std::vector<int> Ids(const CuePanelView& v) {
  std::vector<int> out;
  for (const auto& c : v.cards) out.push_back(c.cueID);
  return out;
}

TEST_F(ProfileScreensTest, CuePanelListsBuysAndSelects) {
  // Enough for cue 2 at 500 but not for cue 3 at 1,000, so one balance serves both the refusal and
  // the purchase.
  store.SetInt(K::Chips, 600);
  ProfileScreens s = Make();
  CuePanelController& panel = s.cues;
  panel.Open(false);
  CuePanelView v = panel.View();
  EXPECT_EQ(v.category, CueCategory::Available);
  // The Available list plus four categories; during a match the Available tab is gone and four
  // remain.
  ASSERT_EQ(v.tabs.size(), 5u);
  EXPECT_EQ(v.cards.size(), 11u);  // every cue but the starter
  EXPECT_EQ(v.inUseName, "OAKLINE");

  // The starter's card: owned, in use, no auto-recharge, every bar at level x 1 / 11.
  panel.OnBtnCategory(CueCategory::Beginner);
  v = panel.View();
  EXPECT_EQ(Ids(v), (std::vector<int>{1, 2, 3}));
  // Refers into v's cards, so it must not be used once v is assigned again further down.
  const CueCardView& starter = v.cards[0];
  EXPECT_TRUE(starter.owned && starter.inUse);
  EXPECT_FALSE(starter.autoRecharge);
  // 1 / 11 is 9.09%, shown as a whole number.
  EXPECT_EQ(starter.stats[0].percentText, "9%");
  EXPECT_STREQ(starter.stats[3].name, "Time");
  EXPECT_EQ(v.cards[2].priceText, "1,000");
  EXPECT_FALSE(v.cards[2].affordable);

  // Short of coins: the toast, the store, nothing charged.
  EXPECT_EQ(panel.OnBtnBuy(3), CuePurchaseResult::NotEnoughCoins);
  EXPECT_EQ(toasts, std::vector<std::string>{"You don't have enough coins"});
  EXPECT_EQ(storeOpened, 1);
  EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), 600);

  // Bought with coins (the backend is asked too), then selected: the only card in use.
  EXPECT_FALSE(panel.OnBtnUse(2));  // not owned yet
  EXPECT_EQ(panel.OnBtnBuy(2), CuePurchaseResult::Bought);
  // 600 - 500: the refused purchase before it took nothing.
  EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), 100);
  ASSERT_FALSE(backend.currencyCalls.empty());
  EXPECT_EQ(backend.currencyCalls.back().amount, 500);
  // Ownership is checked ahead of the balance: the 100 coins left would not pay for cue 2 either,
  // yet the answer is not NotEnoughCoins.
  EXPECT_EQ(panel.OnBtnBuy(2), CuePurchaseResult::AlreadyOwned);
  EXPECT_TRUE(panel.OnBtnUse(2));
  v = panel.View();
  // Selecting cue 2 has to release the starter, since one cue is in use at a time.
  EXPECT_FALSE(v.cards[0].inUse);
  EXPECT_TRUE(v.cards[1].inUse && v.cards[1].autoRecharge);
  EXPECT_EQ(store.GetString(K::ActiveCueID), "2");

  // In a match only owned cues are listed, nothing is for sale and there is no list to buy from.
  panel.Open(true);
  panel.OnBtnCategory(CueCategory::Available);
  v = panel.View();
  // Asking for the Available list during a match leaves the panel on Beginner.
  EXPECT_EQ(v.category, CueCategory::Beginner);
  EXPECT_EQ(v.tabs.size(), 4u);
  EXPECT_EQ(Ids(v), (std::vector<int>{1, 2}));
  // Cue 3 was never bought; during a match this result simply means that no purchase takes place.
  EXPECT_EQ(panel.OnBtnBuy(3), CuePurchaseResult::AlreadyOwned);
  panel.OnBtnCategory(CueCategory::Legendary);
  EXPECT_EQ(panel.View().emptyText, "No Legendary cues owned");
}

TEST_F(ProfileScreensTest, AchievementRowsClaimOncePayingCoinsAndXP) {
  AchievementManager& am = AchievementManager::Instance();
  ProfileScreens s = Make();
  // Before the definitions are loaded the view gives a placeholder text in place of groups.
  EXPECT_EQ(s.profile.View().noAchievementsText, ProfilePopupController::NO_ACHIEVEMENTS);
  am.Init(ACHIEVEMENTS);
  // Three matches complete the first tier, which needs 2, and leave the second at 3/5, or 60%. The
  // group's counter keeps the full 3 and is not capped at the first tier.
  am.ReportAchievementToGroupWithID(AchievementType::Challenger, 3);
  ProfileView v = s.profile.View();
  ASSERT_EQ(v.groups.size(), 2u);
  EXPECT_EQ(v.groups[0].title, "Challenger");
  EXPECT_EQ(v.groups[0].counter, 3);
  EXPECT_EQ(v.claimable, 1);
  const AchievementRowView& warmUp = v.groups[0].rows[0];
  EXPECT_EQ(warmUp.row.state, AchievementRow::State::Claimable);
  EXPECT_EQ(warmUp.xpText, "+30 XP");
  const AchievementRowView& regular = v.groups[0].rows[1];
  EXPECT_EQ(regular.row.buttonText, "3/5");
  EXPECT_EQ(regular.row.percentText, "60%");
  EXPECT_TRUE(regular.xpText.empty());

  // The coin check is relative to the balance at this point, while the XP check below is absolute
  // and relies on the test starting with none.
  const int before = InventoryManagementSystem::Instance().Chips();
  EXPECT_FALSE(s.profile.OnBtnClaim(92));  // still in progress
  // A claim does three things that are checked below: it pays coins and XP, turns the button to
  // CLAIMED, and stores the id so the claim is on record.
  EXPECT_TRUE(s.profile.OnBtnClaim(91));
  EXPECT_FALSE(s.profile.OnBtnClaim(91));  // a second press pays nothing
  EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), before + 200);
  EXPECT_EQ(PlayerStatsManager::Instance().CurrentXP(), 30);
  EXPECT_EQ(s.profile.View().groups[0].rows[0].row.buttonText, "CLAIMED");
  EXPECT_EQ(s.profile.View().claimable, 0);
  EXPECT_EQ(store.GetString(K::AchievementClaimed), "91");

  // The statistics tab reads the career numbers as they stand.
  store.SetInt(K::TotalGames, 4);
  store.SetInt(K::GamesWon, 3);
  // 3 wins out of 4 games give the 75%. The view is fetched again because v is a snapshot taken
  // before the counters were stored.
  v = s.profile.View();
  EXPECT_EQ(v.levelText, "LV 1");
  auto stat = [&](const std::string& label) {
    for (const auto& st : v.stats)
      if (st.label == label) return st.value;
    return std::string("<none>");
  };
  EXPECT_EQ(stat("Matches played"), "4");
  EXPECT_EQ(stat("Win rate"), "75%");
  EXPECT_EQ(stat("Cue in use"), "OAKLINE");
}

TEST_F(ProfileScreensTest, UnlockBannersAppearHoldAndFadeInTurn) {
  AchievementManager::Instance().Init(ACHIEVEMENTS);
  ProfileScreens s = Make();
  const AchievementBanner& banner = s.banner;
  // Five matches meet the tiers at 2 and at 5 together. The first banner shows at once, still
  // almost transparent, and the second waits in the queue.
  AchievementManager::Instance().ReportAchievementToGroupWithID(AchievementType::Challenger, 5);  // both tiers
  ASSERT_TRUE(banner.View().visible);
  EXPECT_EQ(banner.View().title, "Warm Up");
  EXPECT_EQ(banner.Waiting(), 1u);
  EXPECT_LT(banner.View().opacity, 0.01f);
  RunFor(clock, scheduler, AchievementBanner::APPEAR_SECONDS * 0.5);
  EXPECT_GT(banner.View().opacity, 0.2f);
  EXPECT_LT(banner.View().scale, 1.0f);
  // One and a half appear times plus a second have now passed. The banner is in its hold, provided
  // HOLD_SECONDS is longer than half an appear time plus a second.
  RunFor(clock, scheduler, AchievementBanner::APPEAR_SECONDS + 1.0);
  EXPECT_FLOAT_EQ(banner.View().opacity, 1.0f);
  EXPECT_FLOAT_EQ(banner.View().scale, 1.0f);
  // Adding the hold and the fade carries the clock past the first banner's whole run by half an
  // appear time plus a second, so the queued one has taken its place.
  RunFor(clock, scheduler, AchievementBanner::HOLD_SECONDS + AchievementBanner::FADE_SECONDS);
  EXPECT_EQ(banner.View().title, "Regular");
  // Long enough for the second banner to finish; with the queue empty, nothing is shown.
  RunFor(clock, scheduler, 10.0);
  EXPECT_FALSE(banner.View().visible);
  // An id without a definition shows nothing.
  s.banner.OnAchievementUnlocked(12345);
  EXPECT_FALSE(banner.View().visible);
}

// Three rewards cover the paths: "a" is claimed and paid, "b" arrives already claimed, and "c" is
// refused by the backend.
TEST_F(ProfileScreensTest, RewardRowsFollowTheirClaims) {
  RewardManager::Instance().Build(R"({"rewards":[
    {"id":"a","name":"Welcome","description":"Hello","coins":1000,"xp":50,"claimed":false},
    {"id":"b","name":"Old","description":"","coins":10,"xp":0,"claimed":true},
    {"id":"c","name":"Later","description":"","coins":5,"xp":0,"claimed":false}]})");
  ProfileScreens s = Make();
  RewardsView v = s.rewards.View();
  ASSERT_EQ(v.rows.size(), 3u);
  EXPECT_EQ(v.rows[0].buttonText, "CLAIM");
  EXPECT_EQ(v.rows[0].coinsText, "+1,000");
  EXPECT_EQ(v.rows[0].xpText, "+50 XP");
  EXPECT_EQ(v.rows[1].state, RewardRowView::State::Claimed);
  // A reward of 0 XP leaves the text empty instead of showing "+0 XP".
  EXPECT_TRUE(v.rows[1].xpText.empty());

  // Payment depends on the backend's answer, so it has to be reachable for the first claim to go
  // through.
  backend.reachable = true;
  const int before = InventoryManagementSystem::Instance().Chips();
  EXPECT_TRUE(s.rewards.OnBtnClaim("a"));
  // Both a repeated claim and an unknown id are turned down, so the balance below rises by 1,000
  // only once.
  EXPECT_FALSE(s.rewards.OnBtnClaim("a"));
  EXPECT_FALSE(s.rewards.OnBtnClaim("nope"));
  v = s.rewards.View();
  EXPECT_EQ(v.rows[0].state, RewardRowView::State::Claimed);
  EXPECT_FLOAT_EQ(v.rows[0].opacity, 0.2f);
  EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), before + 1000);
  EXPECT_EQ(PlayerStatsManager::Instance().CurrentXP(), 50);

  // Refused by the backend: disabled on "Claiming", nothing paid.
  backend.reachable = false;
  // True means only that the press was taken up, not that the reward was paid; the failure shows
  // in the row's state and the toast.
  EXPECT_TRUE(s.rewards.OnBtnClaim("c"));
  v = s.rewards.View();
  EXPECT_EQ(v.rows[2].state, RewardRowView::State::Claiming);
  EXPECT_EQ(v.rows[2].buttonText, "Claiming");
  EXPECT_FALSE(v.rows[2].buttonEnabled);
  // Still only reward "a": the 5 coins of "c" were not added.
  EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), before + 1000);
  EXPECT_EQ(toasts.back(), "Claim failed, please try again later");

  RewardManager::Instance().Build(R"({"rewards":[]})");
  EXPECT_EQ(s.rewards.View().emptyText, RewardsController::NO_REWARDS_OFFLINE);  // no backend service
}

TEST_F(ProfileScreensTest, NamePromptOpensOnceTheTutorialIsDoneAndChecksTheLength) {
  // With no service, a submitted name is kept in the local settings.
  LoginManager::Instance().SetService(nullptr);
  ProfileScreens s = Make();
  NamePromptController& prompt = s.names;
  prompt.OnMenusShown();
  EXPECT_FALSE(prompt.View().visible);  // the tutorial is still to come
  store.SetInt(K::TutorialComplete, 1);
  prompt.OnMenusShown();
  ASSERT_TRUE(prompt.View().visible);

  struct Case {
    const char* text;
    const char* error;
  };
  // Length is measured after trimming, so "  ab  " counts as 2 characters although 6 were typed.
  // The alphabet is 26 letters, one over the limit. "an\tn" has an acceptable length and fails on
  // the tab alone. After each refusal the prompt stays open for another try.
  for (const Case& c : {Case{"", "A name needs at least 3 characters"}, Case{"  ab  ", "A name needs at least 3 characters"},
                        Case{"abcdefghijklmnopqrstuvwxyz", "A name has at most 25 characters"},
                        Case{"an\tn", "A name cannot hold control characters"}}) {
    prompt.OnTextChanged(c.text);
    prompt.OnBtnSubmit();
    EXPECT_EQ(prompt.View().error, c.error) << c.text;
    EXPECT_TRUE(prompt.View().visible);
  }
  // 25 letters of two bytes each are 25 characters.
  std::string accented;
  // The two bytes are one accented letter in UTF-8, so the text is 50 bytes long; a limit counted
  // in bytes would reject it.
  for (int i = 0; i < 25; ++i) accented += "\xC3\xA9";
  EXPECT_EQ(NamePromptController::LengthError(accented), "");
  // A long paste is cut at the field's size between letters, never inside one.
  std::string paste = "a";
  for (int i = 0; i < 60; ++i) paste += "\xC3\xA9";
  prompt.OnTextChanged(paste);
  // The paste is 1 + 60 x 2 = 121 bytes. Of it, 1 + 49 x 2 = 99 are kept, since one more letter
  // would end at byte 101. The last byte kept is the second half of a letter, so none was split.
  EXPECT_EQ(prompt.View().text.size(), 99u);
  EXPECT_EQ(prompt.View().text.back(), '\xA9');

  // Without a backend the name is kept on this device; the prompt does not come back.
  prompt.OnTextChanged(" Ann ");
  prompt.OnBtnSubmit();
  EXPECT_FALSE(prompt.View().visible);
  EXPECT_EQ(store.GetString(K::ManualUserName), "Ann");
  EXPECT_EQ(store.GetString(K::Username), "Ann");
  // A new controller has no memory of the submit, so it must find the stored name in the settings.
  NamePromptController again;
  again.OnMenusShown();
  EXPECT_FALSE(again.View().visible);

  // "Not now" closes it for this opening of the menus.
  store.DeleteKey(K::ManualUserName);
  NamePromptController later;
  later.OnMenusShown();
  later.OnBtnLater();
  later.OnMenusShown();
  EXPECT_FALSE(later.View().visible);
}

}  // namespace
}  // namespace orv::test
