/*
 * Follows a finished match through PlayerStatsManager::OnGameOver into the stored counters, the
 * achievements, the backend statistics and the analytics. The winner is passed in and compared
 * with the match's local player, so the same record can be played as a win or a loss. Room matches
 * take their XP from the room, tournament matches from the event named in the record. Later tests
 * cover values arriving from the backend through OverrideData, and the building of a MatchOutcome
 * from a GameManager.
 */
#include <gtest/gtest.h>

#include "game/account/PersistentConstants.h"
#include "game/match/MatchOutcomeFrom.h"
#include "game/economy/RoomData.h"
#include "game/events/EventsManager.h"
#include "game/match/GameManager.h"
#include "tests/economy/EconomyFixture.h"

namespace orv::test {
namespace {

using K = PersistentConstants;

// Group 10 has a single tier that one win completes, so it unlocks in the first test. The tier of
// group 9 needs two and stays locked there.
constexpr const char* ACHIEVEMENTS = R"({"Achievements":[
  {"id":91,"groupID":9,"achievementName":"Rookie","achievementReward":100,"achievementMaximumProgression":2},
  {"id":101,"groupID":10,"achievementName":"First Taste","achievementReward":50,"achievementMaximumProgression":1}]})";

// The events differ in their XP and trophies, and only "cup" names a leaderboard, so an expected
// figure shows which event was used.
constexpr const char* EVENTS = R"({"events":[
  {"eventId":"cup","eventType":"automatic","xpAfterWin":70,"xpAfterLoss":20,"trophiesAfterWin":5,
   "leaderboardID":"cupLB","startTime":"2026-01-01T00:00:00Z","endTime":"2026-02-01T00:00:00Z"},
  {"eventId":"open","xpAfterWin":60,"xpAfterLoss":15,"trophiesAfterWin":4,
   "startTime":"2026-01-01T00:00:00Z","endTime":"2026-02-01T00:00:00Z"}]})";

class MatchAccounting : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    XPDataRoot t;
    t.magicFactor = 1.0f;
    t.factor1 = 100.0f;
    t.factor2 = 1.2f;
    // Level 2 costs 30, so a room win of 40 XP crosses it and a loss of 12 doesn't. The 500 for
    // level 3 keeps one match from climbing further.
    t.xpData = {100, 30, 500};
    t.ranks = {{1, 3}, {"Bronze", "Silver"}};
    PlayerStatsManager::Instance().Build(XPData(t));
    AchievementManager::Instance().Init(ACHIEVEMENTS);
    EventsManagerFactory::Create(EVENTS);
    room.id = 1;
    room.Name = "Harbor Hall";
    room.xp = {40, 12};
    match.gameMode = GameModes::PlayOnline;
    match.localPlayer = Players::PlayerOne;
    match.spinCount = 3;
    // The fields run score, solids potted, stripes potted, ball type, pocketed balls and whether
    // the 8 ball went in. The two records differ in each of them, so reading the wrong player
    // shows up.
    match.players[0] = {7, 4, 0, BallType::Solid, {BallId::Ball1, BallId::Ball3}, true};
    match.players[1] = {2, 0, 2, BallType::Stripe, {BallId::Ball9, BallId::Ball10}, false};
  }
  PlayerStatsManager& stats = PlayerStatsManager::Instance();
  Room room;
  MatchOutcome match;
};

TEST_F(MatchAccounting, WinCountsAddsXPAndReports) {
  // Written after Build and still counted below, because the XP is read from the store when it is
  // needed.
  store.SetInt(K::CurrentXP, 10);
  std::vector<int32_t> unlocked;
  // The handler captures a local vector while the manager outlives the test, so it is unsubscribed
  // right after the match.
  auto h = AchievementManager::Instance().OnAchievementUnlocked.Subscribe([&](int32_t id) { unlocked.push_back(id); });
  stats.OnGameOver(Players::PlayerOne, room, 4, match);
  AchievementManager::Instance().OnAchievementUnlocked.Unsubscribe(h);

  EXPECT_EQ(stats.TotalGames(), 1);
  EXPECT_EQ(stats.GamesWon(), 1);
  EXPECT_EQ(stats.WinStreak(), 1);
  // Comes from the third argument of OnGameOver, not from the score of 7 in the record; KingOfPots
  // follows the same number.
  EXPECT_EQ(stats.BallsPotted(), 4);
  EXPECT_EQ(stats.PerfectWins(), 0);  // the opponent scored
  // 10 + 40 = 50 covers level 2's 30 and leaves 20.
  EXPECT_EQ(stats.CurrentLevel(), 2);
  EXPECT_EQ(stats.CurrentXP(), 20);
  EXPECT_EQ(stats.GetXPForCurrentRoom(), 40);
  EXPECT_EQ(unlocked, std::vector<int32_t>{101});
  auto& ach = AchievementManager::Instance();
  EXPECT_EQ(ach.GetAchievementCountFor(AchievementType::SpinMaster), 3);
  EXPECT_EQ(ach.GetAchievementCountFor(AchievementType::SolidsKing), 4);
  EXPECT_EQ(ach.GetAchievementCountFor(AchievementType::StripesKing), 0);
  EXPECT_EQ(ach.GetAchievementCountFor(AchievementType::KingOfPots), 4);
  EXPECT_EQ(ach.GetAchievementCountFor(AchievementType::FindAndDestroy), 1);
  EXPECT_EQ(ach.GetAchievementCountFor(AchievementType::FirstTaste), 1);

  EXPECT_EQ(backend.StatisticSum(K::OverallGamesWon), 1);
  EXPECT_EQ(backend.StatisticSum(K::PerfectWins), 0);
  // XP and level are sent as current standings, so the last value counts, while wins are sent as
  // increments that add up. The 20 is what remains within level 2, not all the XP earned.
  EXPECT_EQ(backend.LastStatistic(K::StatXP), 20);
  EXPECT_EQ(backend.LastStatistic(K::StatLevel), 2);
  EXPECT_EQ(backend.LastPlayerData(K::GamesWon), "1");
  EXPECT_EQ(backend.LastPlayerData(K::TotalGames), "1");
  EXPECT_EQ(backend.LastPlayerData(K::BallsPotted), "4");
  EXPECT_EQ(backend.LastPlayerData(AchievementCountKey(AchievementType::Challenger)), "1");

  const auto* post = analytics.Last("PostMatchData");
  ASSERT_NE(post, nullptr);
  EXPECT_EQ(post->parameters.at("playerBallType"), "Solid");
  EXPECT_EQ(post->parameters.at("pocketedBallIDsequence"), "Ball1,Ball3");
  EXPECT_EQ(post->parameters.at("is8BallPocketed"), "true");
  EXPECT_EQ(post->parameters.at("didWin"), "true");
}

TEST_F(MatchAccounting, PerfectWinWhenTheOpponentScoredNothing) {
  // The local player is PlayerTwo here; the opponent is PlayerOne.
  match.localPlayer = Players::PlayerTwo;
  // A perfect win depends on the opponent's score alone. Moving the zero to PlayerOne would miss
  // an implementation that treats PlayerTwo as the opponent in every match.
  match.players[0].score = 0;
  match.players[1].score = 7;
  stats.OnGameOver(Players::PlayerTwo, room, 7, match);
  EXPECT_EQ(stats.GamesWon(), 1);
  EXPECT_EQ(stats.PerfectWins(), 1);
  EXPECT_EQ(backend.StatisticSum(K::OverallGamesWon), 1);
  EXPECT_EQ(backend.StatisticSum(K::PerfectWins), 1);
  EXPECT_EQ(AchievementManager::Instance().GetAchievementCountFor(AchievementType::KnockoutKing), 1);
  // The local player's record (PlayerTwo) feeds the group achievements.
  EXPECT_EQ(AchievementManager::Instance().GetAchievementCountFor(AchievementType::StripesKing), 2);
}

TEST_F(MatchAccounting, LossResetsTheStreakAndGivesLossXP) {
  store.SetInt(K::WinStreak, 4);
  store.SetInt(K::GamesWon, 4);
  // PlayerTwo wins while the local player is PlayerOne, which makes this a loss. The stored 4 wins
  // and streak of 4 show which counter is reset and which is kept.
  stats.OnGameOver(Players::PlayerTwo, room, 2, match);
  EXPECT_EQ(stats.WinStreak(), 0);
  EXPECT_EQ(stats.GamesWon(), 4);
  EXPECT_EQ(stats.TotalGames(), 1);
  EXPECT_EQ(stats.CurrentXP(), 12);
  EXPECT_EQ(backend.StatisticSum(K::OverallGamesWon), 0);
  EXPECT_EQ(analytics.Last("PostMatchData")->parameters.at("didWin"), "false");
}

TEST_F(MatchAccounting, TournamentWinWithLeaderboardSendsTrophies) {
  // A streak already in the store lets the test tell "left alone" from "reset" and from "raised".
  store.SetInt(K::WinStreak, 2);
  match.isTournament = true;
  match.tournamentId = "cup";
  match.tournamentLB = "cupLB";
  stats.OnGameOver(Players::PlayerOne, room, 3, match);
  EXPECT_EQ(stats.TournamentsWon(), 1);
  EXPECT_EQ(stats.GetXPForCurrentRoom(), 70);
  EXPECT_EQ(stats.WinStreak(), 2);  // tournaments leave the streak and games won alone
  EXPECT_EQ(stats.GamesWon(), 0);
  // The event's 5 trophies go to the leaderboard named in the match. The general tournament
  // statistic stays at 0, because a win is reported by one route or the other.
  EXPECT_EQ(backend.StatisticSum("cupLB"), 5);
  EXPECT_EQ(backend.StatisticSum(K::TournamentGamesWon), 0);
  auto& ach = AchievementManager::Instance();
  EXPECT_EQ(ach.GetAchievementCountFor(AchievementType::EventMaster), 1);
  EXPECT_EQ(ach.GetAchievementCountFor(AchievementType::HallOfFame), 1);
}

// tournamentLB is left unset here, which sends the win to the two general statistics. Both receive
// 3, not the event's 4 trophies.
TEST_F(MatchAccounting, TournamentWinWithoutLeaderboardNameSendsMonthlyFigures) {
  match.isTournament = true;
  match.tournamentId = "open";
  stats.OnGameOver(Players::PlayerOne, room, 3, match);
  EXPECT_EQ(backend.StatisticSum(K::TournamentGamesWon), 3);
  EXPECT_EQ(backend.StatisticSum(K::MonthlyRewardAndRecognition), 3);
}

TEST_F(MatchAccounting, TournamentLossAndUnknownEvent) {
  match.isTournament = true;
  match.tournamentId = "open";
  // The loss is recorded first, so that the unknown event that follows has an earlier XP figure
  // and balance to leave unchanged.
  stats.OnGameOver(Players::PlayerTwo, room, 0, match);
  EXPECT_EQ(stats.GetXPForCurrentRoom(), 15);
  EXPECT_EQ(stats.TournamentsWon(), 0);
  EXPECT_EQ(stats.CurrentXP(), 15);
  // An event missing from the catalogue keeps the last match's XP figure, grants no XP (15 more
  // would reach level 2) and still counts the win.
  match.tournamentId = "gone";
  match.tournamentLB = "goneLB";
  stats.OnGameOver(Players::PlayerOne, room, 0, match);
  EXPECT_EQ(stats.GetXPForCurrentRoom(), 15);
  EXPECT_EQ(stats.CurrentXP(), 15);
  EXPECT_EQ(stats.CurrentLevel(), 1);
  EXPECT_EQ(backend.LastStatistic(K::StatXP), 15);
  EXPECT_EQ(stats.TournamentsWon(), 1);
  // The number of trophies comes from the event, so without one nothing is sent, even though the
  // match names a leaderboard.
  EXPECT_EQ(backend.StatisticSum("goneLB"), 0);
  // EventMaster counts tournaments played, so the loss and the win in the unknown event both add
  // to it.
  EXPECT_EQ(AchievementManager::Instance().GetAchievementCountFor(AchievementType::EventMaster), 2);
}

TEST_F(MatchAccounting, WinPercentage) {
  // With no games played the answer is 0, so the division by the total must be skipped. Afterwards
  // 2 of 8 gives 25.
  EXPECT_EQ(stats.GetWinPercentage(), 0.0f);
  store.SetInt(K::TotalGames, 8);
  store.SetInt(K::GamesWon, 2);
  EXPECT_FLOAT_EQ(stats.GetWinPercentage(), 25.0f);
}

class OverrideDataTest : public EconomyTest {};

// Each pair arrives as text, and its key decides how it is read: counters as numbers, claims and
// news as lists, rewards as JSON. Any other key is stored as it came.
TEST_F(OverrideDataTest, DispatchesEachKindOfPair) {
  auto& stats = PlayerStatsManager::Instance();
  const std::string pots = AchievementCountKey(AchievementType::KingOfPots);
  // A count already in the store shows that "abc" leaves it at 4, where a careless parse would
  // write 0.
  store.SetInt(pots, 4);
  stats.OverrideData(K::GamesWon, "12");
  stats.OverrideData(K::PerfectWins, "3");
  stats.OverrideData(K::TotalGames, "twelve");  // not a number: the local figure stays
  stats.OverrideData(pots, "abc");
  stats.OverrideData(AchievementCountKey(AchievementType::Challenger), "40");
  stats.OverrideData(K::AchievementClaimed, "91,101");
  // The gap between the two commas is no entry, so two news items are read and not three.
  stats.OverrideData(K::ReadNews, "n1,,n2");
  stats.OverrideData("favouriteTable", "green");
  stats.OverrideData("CurrentCueIDs", "1,7");
  stats.OverrideData(K::Rewards, R"({"rewards":[{"id":"r1","coins":300,"xp":10}]})");
  stats.OverrideData(K::Rewards, "{broken");  // logged and dropped: the list stays

  EXPECT_EQ(stats.GamesWon(), 12);
  EXPECT_EQ(stats.PerfectWins(), 3);
  // The key was never created, which shows that the text is parsed before anything is written.
  EXPECT_FALSE(store.HasKey(K::TotalGames));
  EXPECT_EQ(store.GetInt(pots), 4);
  EXPECT_FALSE(store.HasKey(AchievementCountKey(AchievementType::KingOfPots) + "x"));
  EXPECT_EQ(AchievementManager::Instance().GetAchievementCountFor(AchievementType::Challenger), 40);
  EXPECT_TRUE(AchievementManager::Instance().HasClaimed(101));
  EXPECT_EQ(store.GetString(K::AchievementClaimed), "91,101");
  EXPECT_EQ(stats.ReadNewsList().size(), 2u);
  EXPECT_EQ(store.GetString("favouriteTable"), "green");
  EXPECT_EQ(store.GetString("CurrentCueIDs"), "1,7");
  ASSERT_EQ(RewardManager::Instance().Rewards().size(), 1u);
  EXPECT_EQ(RewardManager::Instance().Rewards()[0].coins, 300);
}

}  // namespace
}  // namespace orv::test

#include "game/match/MatchOutcomeFrom.h"
#include "game/match/GameManager.h"

namespace orv::test {
namespace {

TEST(MatchOutcomeFrom, ReadsTheControllersRecord) {
  GameManager game;
  game.GameMode = GameModes::PlayOnline;
  game.isTournament = true;
  game.TournamentId = "cup";
  game.tournamentLB = "cupLB";
  game.spinCount = 4;
  game.Init();
  // The profiles are looked up after Init, and the pointer is checked with ASSERT because the
  // following lines write through it.
  PlayerProfile* two = game.GetPlayerProfileForPlayer(Players::PlayerTwo);
  ASSERT_NE(two, nullptr);
  two->PlayerBallType = BallType::Stripe;
  // The score and the stripe count are separate counters, so both are raised; one call of each
  // gives the 1 and 1 expected in the record.
  two->IncreamentScore(BallId::Ball9);
  two->IncrementStripeBall();
  const MatchOutcome m = MatchOutcomeFrom(game, Players::PlayerTwo);
  EXPECT_EQ(m.localPlayer, Players::PlayerTwo);
  EXPECT_TRUE(m.isTournament);
  EXPECT_EQ(m.tournamentId, "cup");
  EXPECT_EQ(m.tournamentLB, "cupLB");
  EXPECT_EQ(m.spinCount, 4);
  EXPECT_EQ(m.Of(Players::PlayerTwo).score, 1);
  EXPECT_EQ(m.Of(Players::PlayerTwo).stripesPotted, 1);
  EXPECT_EQ(m.Of(Players::PlayerTwo).ballType, BallType::Stripe);
  // PlayerOne was never touched, so a score here would mean that the two records had been mixed
  // up.
  EXPECT_EQ(m.Of(Players::PlayerOne).score, 0);
}

}  // namespace
}  // namespace orv::test
