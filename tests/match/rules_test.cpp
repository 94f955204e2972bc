// The eight-ball verdict, the turn rule, crediting and the foul texts, on plain shot records.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/match/FoulMessages.h"
#include "game/match/GameProperties.h"
#include "game/match/RuleManager.h"
#include "game/match/ScoreManager.h"
#include "game/match/TurnInfoHelper.h"
#include "game/match/TurnManager.h"

namespace orv {
namespace {

using B = BallId;
// None plays two parts here: the shooter's group while the table is open, and the type that
// GetBallType gives to balls outside both groups, such as the cue ball and the 8.
constexpr BallType OPEN = BallType::None, SOLID = BallType::Solid, STRIPE = BallType::Stripe;

// A shot record: the first contact is the cue ball on `first` (None: no contact).
TurnInfo Record(std::vector<BallId> pocketed, std::vector<BallId> moved, int rails, BallId first) {
  // The order of pocketed is kept because a verdict can hang on it: with a solids shooter, {9, 1}
  // is a foul and {1, 9} is legal. Nothing is derived between the arguments, so a ball that is
  // potted or hit first counts as moved only if the caller lists it in moved too.
  TurnInfo t;
  t.pocketedBalls = std::move(pocketed);
  t.movedBalls = std::move(moved);
  // The entries alternate, starting with ball 3, so rails = 3 gives 3, cue, 3. Four entries come
  // from just two balls and still satisfy the break, which shows that cushion contacts are counted
  // and not distinct balls.
  for (int i = 0; i < rails; ++i) t.AddRailHitBalls(i % 2 ? B::CueBall : B::Ball3);  // repeats count
  // With first = None this pair is left out, but the next line still adds {None, Ball12}. The
  // contact list is therefore not empty in a no-contact case, and the rule has to look for the cue
  // ball in the pairs instead of testing for an empty list.
  if (first != B::None) t.AddBallContactPair({B::CueBall, first});
  t.AddBallContactPair({first, B::Ball12});  // later contacts never decide
  return t;
}

// The fields from info to assignedNow are passed to CheckRule in this order. assignedNow marks a
// shot that has just given the shooter a group: hitting the other group first is then no foul,
// because the table was open when the ball was struck, but hitting the 8 first still is one.
struct RuleCase {
  const char* name;
  TurnInfo info;
  bool isBreak;
  BallType shooter;
  bool on8;
  bool assignedNow;
  FoulTypes expected;
};
// The case's name in the test's name, instead of its bytes (addresses that change every run).
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

// The fixture holds no state. CheckRule gets everything it needs from its arguments, so the cases
// do not depend on the order in which they run.
class CheckRuleCases : public ::testing::TestWithParam<RuleCase> {};

// Several conditions often hold at once, and the first check that applies gives the verdict. The
// first case pots the cue ball and the 8 and has no cue ball contact, yet the result is
// Pocketed8Ball. Moving a check inside CheckRule changes such results even when each check on its
// own stays the same.
TEST_P(CheckRuleCases, VerdictAndOrder) {
  const RuleCase& c = GetParam();
  const Rule r = RuleManager::CheckRule(c.info, c.isBreak, c.shooter, c.on8, c.assignedNow);
  EXPECT_EQ(r.foulType, c.expected) << c.name << ": got " << ToString(r.foulType);
  // A rule must be valid exactly when its foul type is None, so callers may test either one.
  EXPECT_EQ(r.valid, c.expected == FoulTypes::None) << c.name;
}

// Each case is built so that the check it names wins over the checks that follow it.
INSTANTIATE_TEST_SUITE_P(
    Rules, CheckRuleCases,
    ::testing::Values(
        RuleCase{"8 not on the 8 beats cue ball pocketed", Record({B::CueBall, B::Ball8}, {}, 0, B::None), false, SOLID,
                 false, false, FoulTypes::Pocketed8Ball},
        RuleCase{"8 on the break", Record({B::Ball8}, {B::Ball1}, 6, B::Ball1), true, OPEN, false, false,
                 FoulTypes::Pocketed8Ball},
        RuleCase{"8 on the 8 with the cue ball", Record({B::Ball8, B::CueBall}, {B::Ball8}, 2, B::Ball8), false, SOLID,
                 true, false, FoulTypes::PocketedCueBall},
        RuleCase{"cue ball beats no contact", Record({B::CueBall}, {}, 3, B::None), false, OPEN, false, false,
                 FoulTypes::PocketedCueBall},
        RuleCase{"no contact beats the break", Record({}, {}, 0, B::None), true, OPEN, false, false,
                 FoulTypes::NoCueBallContact},
        RuleCase{"break with three cushion contacts beats the 8 first", Record({}, {B::Ball8}, 3, B::Ball8), true, OPEN,
                 false, false, FoulTypes::Break},
        RuleCase{"break with four contacts of one ball", Record({B::Ball1, B::Ball9}, {B::Ball1}, 4, B::Ball1), true,
                 OPEN, false, false, FoulTypes::None},
        RuleCase{"no rail after contact beats the wrong ball", Record({}, {B::Ball9}, 0, B::Ball9), false, SOLID, false,
                 false, FoulTypes::NoBallHitRailFirstContact},
        RuleCase{"no rail but a pot", Record({B::Ball2}, {B::Ball2}, 0, B::Ball2), false, SOLID, false, false,
                 FoulTypes::None},
        RuleCase{"open table needs no rail", Record({}, {B::Ball3}, 0, B::Ball3), false, OPEN, false, false,
                 FoulTypes::None},
        RuleCase{"wrong group first", Record({B::Ball2}, {B::Ball9}, 2, B::Ball9), false, SOLID, false, false,
                 FoulTypes::TouchedWrongBallFirst},
        RuleCase{"the 8 first with a group", Record({}, {B::Ball8}, 2, B::Ball8), false, STRIPE, false, false,
                 FoulTypes::TouchedWrongBallFirst},
        RuleCase{"assigning shot not judged on first contact", Record({B::Ball2}, {B::Ball9}, 2, B::Ball9), false,
                 SOLID, false, true, FoulTypes::None},
        RuleCase{"on the 8 hitting an own ball first", Record({}, {B::Ball3}, 2, B::Ball3), false, SOLID, true, false,
                 FoulTypes::TouchedWrongBallFirst},
        RuleCase{"open table the 8 first", Record({}, {B::Ball8}, 2, B::Ball8), false, OPEN, false, false,
                 FoulTypes::EightBallHit},
        RuleCase{"assigning shot with the 8 first", Record({B::Ball2}, {B::Ball8}, 2, B::Ball8), false, SOLID, false,
                 true, FoulTypes::EightBallHit},
        RuleCase{"on the 8 the 8 alone", Record({B::Ball8}, {B::Ball8}, 0, B::Ball8), false, STRIPE, true, false,
                 FoulTypes::None},
        RuleCase{"on the 8 the 8 and an opponent ball", Record({B::Ball8, B::Ball2}, {B::Ball8}, 1, B::Ball8), false,
                 STRIPE, true, false, FoulTypes::PocketingOpponentBall},
        RuleCase{"opponent ball then own ball", Record({B::Ball9, B::Ball1}, {B::Ball1}, 2, B::Ball1), false, SOLID,
                 false, false, FoulTypes::PocketingOpponentBall},
        RuleCase{"own ball then opponent ball", Record({B::Ball1, B::Ball9}, {B::Ball1}, 2, B::Ball1), false, SOLID,
                 false, false, FoulTypes::None},
        RuleCase{"open table pockets anything", Record({B::Ball9, B::Ball1}, {B::Ball1}, 2, B::Ball1), false, OPEN,
                 false, false, FoulTypes::None}));

// The same pot of ball 1 keeps the turn under a legal verdict and loses it under a foul, so the
// verdict has to be known before TurnEnd is asked.
TEST(TurnEnd, PassesOnFoulOrEmptyPocket) {
  const TurnInfo empty = Record({}, {B::Ball1}, 2, B::Ball1);
  const TurnInfo potted = Record({B::Ball1}, {B::Ball1}, 2, B::Ball1);
  EXPECT_TRUE(TurnManager::TurnEnd(empty, Rule::Legal()));
  EXPECT_FALSE(TurnManager::TurnEnd(potted, Rule::Legal()));
  EXPECT_TRUE(TurnManager::TurnEnd(potted, Rule::Foul(FoulTypes::PocketingOpponentBall)));
}

// No player is at the table before the first ChangeTurn. From None the change leads to PlayerOne,
// so starting a match and passing a turn use the same call.
TEST(TurnManagerTest, TurnsToggleAndStartFromNone) {
  TurnManager t;
  EXPECT_EQ(t.CurrentTurn(), Players::None);
  t.ChangeTurn();
  EXPECT_EQ(t.CurrentTurn(), Players::PlayerOne);
  t.ChangeTurn();
  EXPECT_EQ(t.CurrentTurn(), Players::PlayerTwo);
  EXPECT_EQ(t.OpponentTurn(), Players::PlayerOne);
}

TEST(Groups, BallTypesNamesAndLists) {
  EXPECT_EQ(GameProperties::GetBallType(B::Ball7), SOLID);
  EXPECT_EQ(GameProperties::GetBallType(B::Ball9), STRIPE);
  // These ids belong to no group, Ball16 included, so code that credits or judges by group has to
  // expect None for them.
  for (BallId b : {B::CueBall, B::Ball8, B::None, B::Ball16}) EXPECT_EQ(GameProperties::GetBallType(b), OPEN);
  EXPECT_EQ(GameProperties::GetStringFor(SOLID), "Solids");
  EXPECT_EQ(GameProperties::GetStringFor(STRIPE), "Stripes");
  EXPECT_EQ(GameProperties::GetStringFor(OPEN), "None");
  EXPECT_EQ(GameProperties::GetBallsForBallType(STRIPE).front(), B::Ball9);
  EXPECT_EQ(GameProperties::GetBallsForBallType(STRIPE).size(), 7u);
  EXPECT_TRUE(GameProperties::GetBallsForBallType(OPEN).empty());
}

TEST(TurnInfoQueries, CountsAndFirstHit) {
  // Ball 4 is listed twice as moved and the cushion contacts are 3, cue, 3, so the expected counts
  // of 2 and 3 hold only if repeats are kept.
  const TurnInfo t = Record({B::CueBall, B::Ball4}, {B::Ball4, B::Ball4}, 3, B::Ball4);
  // Passing true leaves the cue ball out: of the cue ball and ball 4, one remains.
  EXPECT_EQ(TurnInfoHelper::GetNoOfBallsPocketed(t, true), 1);
  EXPECT_EQ(TurnInfoHelper::GetNoOfBallsPocketed(t, false), 2);
  EXPECT_EQ(TurnInfoHelper::GetNoOfBallsHitOnRail(t), 3);
  EXPECT_EQ(TurnInfoHelper::GetNoOfMovedBalls(t), 2);
  EXPECT_EQ(TurnInfoHelper::GetFirstCueBallHit(t), B::Ball4);
  // A record without any contact gives None instead of reading a first pair that is not there.
  EXPECT_EQ(TurnInfoHelper::GetFirstCueBallHit(TurnInfo{}), B::None);
  TurnInfo timed = t;
  timed.timeElasped = 12.0f;
  timed.Reset();
  EXPECT_TRUE(timed.pocketedBalls.empty() && timed.movedBalls.empty() && timed.railHitBalls.empty() &&
              timed.ballContactPairs.empty());
  EXPECT_EQ(timed.timeElasped, 12.0f);  // the timer is not part of the record's reset
}

// Player one shoots, but the 9 goes to player two as the owner of the stripes. The cue ball and
// the 8 have no owner and appear in neither list.
TEST(Crediting, ToTheOwnerOfTheGroupWhoeverPotted) {
  PlayerProfile p1(Players::PlayerOne), p2(Players::PlayerTwo);
  p1.PlayerBallType = SOLID;
  p2.PlayerBallType = STRIPE;
  const TurnInfo shot = Record({B::Ball9, B::CueBall, B::Ball3, B::Ball8}, {B::Ball3}, 1, B::Ball3);
  ScoreManager::AssignScore(shot, p1, p2, p1, GameModes::PassAndPlay, false);
  EXPECT_EQ(p1.BallsPocketed(), std::vector<BallId>{B::Ball3});
  EXPECT_EQ(p2.BallsPocketed(), std::vector<BallId>{B::Ball9});
  EXPECT_EQ(p1.BallsPocketedByMe(), 0);  // only counted online

  // This is the same shot with player two as the shooter. Of its four pots the 9, the 3 and the 8
  // count, whatever their group, which makes 3.
  ScoreManager::AssignScore(shot, p1, p2, p2, GameModes::PlayOnline, false);
  EXPECT_EQ(p2.BallsPocketedByMe(), 3);  // the shooter's pots without the cue ball
}

// On the break no ball is credited, because the groups are not settled. The dropped balls are kept
// in a BreakData and credited later by ResolveBreakShot, once both players have a group.
TEST(Crediting, NothingOnTheBreakNorOnAnOpenTable) {
  PlayerProfile p1(Players::PlayerOne), p2(Players::PlayerTwo);
  const TurnInfo brk = Record({B::Ball1, B::Ball9}, {B::Ball1}, 5, B::Ball1);
  ScoreManager::AssignScore(brk, p1, p2, p1, GameModes::PlayOnline, true);
  EXPECT_EQ(p1.Score() + p2.Score(), 0);
  EXPECT_EQ(p1.BallsPocketedByMe(), 2);  // counted for the shooter on the break too
  // Neither profile has a group yet, so ball 4 finds no owner and is dropped without an error.
  ScoreManager::IncrementScoreFor(B::Ball4, p1, p2);
  EXPECT_EQ(p1.Score() + p2.Score(), 0);

  p1.PlayerBallType = STRIPE;
  p2.PlayerBallType = SOLID;
  BreakData breakData;
  // The balls go in mixed, and each player's list keeps the order in which they fell: 9 then 10
  // for the stripes, 1 for the solids. The cue ball is skipped.
  for (BallId b : {B::Ball9, B::CueBall, B::Ball1, B::Ball10}) breakData.AddBall(b);
  ScoreManager::ResolveBreakShot(breakData, p1, p2);
  EXPECT_EQ(p1.BallsPocketed(), (std::vector<BallId>{B::Ball9, B::Ball10}));
  EXPECT_EQ(p2.BallsPocketed(), std::vector<BallId>{B::Ball1});
}

// In these cases the group changes the wording for TouchedWrongBallFirst alone; the other texts do
// not mention the shooter's group.
struct MessageCase {
  FoulTypes foul;
  Players player;
  BallType group;
  const char* expected;
};

TEST(FoulMessages, EveryTextWithTheDisplayName) {
  const MessageCase cases[] = {
      {FoulTypes::Pocketed8Ball, Players::PlayerOne, SOLID, "Ann hit the wrong ball"},
      {FoulTypes::PocketedCueBall, Players::PlayerTwo, OPEN, "Ann pocketed cue ball"},
      {FoulTypes::TouchedWrongBallFirst, Players::PlayerOne, SOLID, "Ann failed to hit a solid ball first"},
      {FoulTypes::TouchedWrongBallFirst, Players::PlayerTwo, STRIPE, "Ann failed to hit a stripe ball first"},
      {FoulTypes::Break, Players::PlayerTwo, OPEN, "Ann made an illegal break"},
      {FoulTypes::NoCueBallContact, Players::PlayerOne, OPEN, "Cue ball did not strike another ball"},
      {FoulTypes::NoBallHitRailFirstContact, Players::PlayerTwo, SOLID, "No ball hit the rail after first contact"},
      {FoulTypes::EightBallHit, Players::PlayerOne, OPEN, "Ann failed to hit a solid or a stripe ball first"},
      {FoulTypes::None, Players::PlayerOne, OPEN, ""},
      {FoulTypes::PocketingOpponentBall, Players::PlayerOne, SOLID, ""},
  };
  // The last two cases expect an empty text: a legal shot and PocketingOpponentBall have no
  // message, so a caller has to cope with a foul that brings no words.
  for (const auto& c : cases) {
    EXPECT_EQ(FoulMessage(c.foul, c.player, c.group, "Ann"), c.expected) << ToString(c.foul);
  }
}

// The name itself looks like the placeholder. Replacing again in text that already holds the name
// would repeat it, so the insertion must be done in a single pass.
TEST(FoulMessages, NameIsInsertedOnceEvenIfItContainsTheTag) {
  EXPECT_EQ(FoulMessage(FoulTypes::Break, Players::PlayerOne, OPEN, "Player 1 Player 1"),
            "Player 1 Player 1 made an illegal break");
  EXPECT_EQ(FoulMessage(FoulTypes::Break, Players::PlayerTwo, OPEN, "Player 2"), "Player 2 made an illegal break");
}

TEST(FoulTypesNames, RoundTrip) {
  // Values 0 to 9 must each have a name of their own. If two shared one, Parse could return only
  // one of them and the comparison would fail for the other.
  for (int i = 0; i <= 9; ++i) {
    FoulTypes f{};
    ASSERT_TRUE(Parse(ToString(static_cast<FoulTypes>(i)), f));
    EXPECT_EQ(static_cast<int>(f), i);
  }
  FoulTypes f{};
  // An unknown name is reported through the return value, and a number outside the enum prints as
  // "?", so ToString can be used on unchecked values in logs.
  EXPECT_FALSE(Parse("Scratch", f));
  EXPECT_EQ(ToString(static_cast<FoulTypes>(42)), "?");
}

}  // namespace
}  // namespace orv
