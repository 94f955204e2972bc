// The match controller over whole shots: the break, groups, crediting, the 8, turns and ball in hand.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/platform/Device.h"
#include "game/shot/RayManager.h"
#include "tests/match/MatchFixture.h"

namespace orv::test {
namespace {

using B = BallId;
using ::testing::ElementsAre;

TEST_F(MatchTest, PassAndPlayStartsWithPlayerOneBreakingWithBallInHand) {
  EXPECT_EQ(gm->CurrentTurn(), Players::None);
  StartPassAndPlay();
  // The log lists hook events in firing order, so comparing the whole vector also proves that no
  // other hook fired during the start.
  EXPECT_EQ(log, (std::vector<std::string>{"init", "hand"}));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Ann is breaking");
  EXPECT_EQ(messages[0].foul, FoulTypes::None);
  EXPECT_EQ(gm->CurrentTurn(), Players::PlayerOne);
  EXPECT_TRUE(gm->isBreak);
  EXPECT_TRUE(GameInput::MoveCueBall);
  EXPECT_EQ(gm->Player2()->PlayerName, "Bob");
}

TEST_F(MatchTest, BreakAnnouncementOnlineDependsOnTheDevice) {
  StartComputer();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "You are breaking! All the best");
  EXPECT_EQ(log.back(), "hand");

  // A new controller instance replaces the one the first half used, so this half subscribes its
  // own counters instead of reading messages and log.
  GameManager::ResetInstance();
  gm = GameManager::Instance();
  std::vector<std::string> texts;
  int hands = 0;
  gm->PassMessage.Subscribe([&](const std::string& t, FoulTypes, Players) { texts.push_back(t); });
  gm->OnMoveCueBallByHand.Subscribe([&] { ++hands; });
  // This device belongs to PlayerTwo, while PlayerOne breaks. The announcement therefore carries
  // the opponent's name and not the "You are breaking" text.
  StartOnline(Players::PlayerTwo);
  EXPECT_THAT(texts, ElementsAre("Them is breaking"));
  EXPECT_EQ(hands, 0);  // the breaker places the cue ball on the other device
}

TEST_F(MatchTest, BreakWithThreeCushionContactsIsAFoulAndTheNextShotIsNoBreak) {
  StartPassAndPlay();
  // Ball 5 is moved off its rack spot as a marker. If the break foul re-racked the table, the
  // position check further down would fail.
  table->balls[5].ball.position = {0.1f, 0.0f, 0.1f};
  Hit(B::Ball1);
  // Two contacts by one ball and one more make three, one short of the four that pass as a legal
  // break in the next test.
  Rails(2, B::Ball4);
  Rails(1);
  EXPECT_TRUE(End());
  EXPECT_EQ(gm->LastRule().foulType, FoulTypes::Break);
  EXPECT_EQ(messages.back().text, "Ann made an illegal break");
  EXPECT_EQ(gm->CurrentTurn(), Players::PlayerTwo);
  EXPECT_TRUE(GameInput::MoveCueBall);
  EXPECT_EQ(log.back(), "turnEnd:PlayerOne");
  // Ball in hand is granted before the end of the turn is announced, so "hand" must be the entry
  // just before the last one.
  EXPECT_EQ(log[log.size() - 2], "hand");
  EXPECT_FALSE(gm->isBreak);
  EXPECT_EQ(table->balls[5].Position(), Vector3(0.1f, 0.0f, 0.1f));  // no re-rack

  Hit(B::Ball3);
  // A single cushion contact would be a foul on a break, so a valid verdict here shows that the
  // shot was judged by the ordinary rules.
  Rails(1);
  EXPECT_TRUE(End());
  EXPECT_TRUE(gm->LastRule().valid);
}

TEST_F(MatchTest, TableStaysOpenAfterTheBreakAndTheFirstGroupBallDecides) {
  StartPassAndPlay();
  Hit(B::Ball1);
  Rails(4);
  Pot(B::Ball1);
  Pot(B::Ball9);
  // End() returns true when the turn passes to the other player and false when it does not.
  EXPECT_FALSE(End());  // legal break with pots: Ann continues
  EXPECT_TRUE(gm->LastRule().valid);
  EXPECT_FALSE(gm->isBallTypeAssigned);
  EXPECT_EQ(gm->GetBallType(Players::PlayerOne), BallType::None);
  // While the table is open nobody is credited. The dropped balls wait in the break record until
  // the groups are known.
  EXPECT_EQ(gm->Player1()->Score() + gm->Player2()->Score(), 0);
  EXPECT_THAT(gm->GetBreakData().BallIds(), ElementsAre(B::Ball1, B::Ball9));
  EXPECT_FALSE(GameInput::MoveCueBall);

  // Hits a solid first, then drops a stripe: stripes for Ann, and the assigning shot is legal.
  Hit(B::Ball2);
  Rails(1);
  Pot(B::Ball10);
  // The groups are set at the moment the ball drops, not when the turn ends. The flag marks this
  // shot as the assigning one until End() has judged it, and is false again afterwards.
  EXPECT_TRUE(gm->assignedBallInthisTurn);
  EXPECT_FALSE(End());
  EXPECT_TRUE(gm->LastRule().valid);
  EXPECT_EQ(gm->GetBallType(Players::PlayerOne), BallType::Stripe);
  EXPECT_EQ(gm->GetBallType(Players::PlayerTwo), BallType::Solid);
  // The balls from the break are credited once the groups exist, ahead of the ball that decided
  // them: 9 from the break, then 10. Ball 1 goes to Bob although Ann potted it, because credit
  // follows the group and not the shooter.
  EXPECT_THAT(gm->Player1()->BallsPocketed(), ElementsAre(B::Ball9, B::Ball10));
  EXPECT_THAT(gm->Player2()->BallsPocketed(), ElementsAre(B::Ball1));
  EXPECT_FALSE(gm->assignedBallInthisTurn);

  // The next shot is judged on its first contact again.
  Hit(B::Ball2);
  Rails(1);
  Pot(B::Ball11);
  EXPECT_TRUE(End());
  EXPECT_EQ(gm->LastRule().foulType, FoulTypes::TouchedWrongBallFirst);
  EXPECT_EQ(messages.back().text, "Ann failed to hit a stripe ball first");
  // A foul costs Ann the turn but not the credit: ball 11 is a stripe and still counts for her.
  EXPECT_THAT(gm->Player1()->BallsPocketed(), ElementsAre(B::Ball9, B::Ball10, B::Ball11));
}

TEST_F(MatchTest, FirstGroupBallAssignsEvenOnAFoulShot) {
  StartPassAndPlay();
  LegalBreak();
  // The legal break drops nothing, so the turn has passed to Bob and the table is still open for
  // his shot.
  ASSERT_EQ(gm->CurrentTurn(), Players::PlayerTwo);
  Hit(B::Ball3);
  Pot(B::Ball3);
  // The 3 has already dropped and set the groups by the time the cue ball makes the shot a foul.
  // The foul must not undo that assignment.
  Pot(B::CueBall);
  EXPECT_TRUE(End());
  EXPECT_EQ(gm->LastRule().foulType, FoulTypes::PocketedCueBall);
  EXPECT_EQ(messages.back().text, "Bob pocketed cue ball");
  EXPECT_EQ(gm->GetBallType(Players::PlayerTwo), BallType::Solid);
  EXPECT_THAT(gm->Player2()->BallsPocketed(), ElementsAre(B::Ball3));
}

TEST_F(MatchTest, EightOnTheBreakReRacksAndTheOpponentPlaysWithBallInHand) {
  StartPassAndPlay();
  // Ball 3 is displaced and the 8 is marked as pocketed and hidden, so the loop below can tell a
  // real re-rack from a table that was simply left alone.
  table->balls[3].ball.position = {0.3f, 0.0f, 0.0f};
  table->balls[8].pocketed = true;
  table->balls[8].ball.visible = false;
  Hit(B::Ball1);
  Rails(5);
  Pot(B::Ball4);
  Pot(B::Ball8, PocketId::Two);
  // A table built later (the newest BallManager) is not the match's table: it stays as it is.
  BallManager other(TableLayout::Default());
  // The same kind of marker on the other table: a re-rack that reached the wrong manager would
  // move this ball back to its spot.
  other.balls[3].ball.position = {0.2f, 0.0f, 0.2f};
  EXPECT_TRUE(End());
  EXPECT_EQ(other.balls[3].Position(), Vector3(0.2f, 0.0f, 0.2f));
  EXPECT_FALSE(gm->isGameover);
  EXPECT_EQ(gm->LastRule().foulType, FoulTypes::Pocketed8Ball);
  EXPECT_EQ(messages.back().text, "Ann hit the wrong ball");
  EXPECT_EQ(gm->CurrentTurn(), Players::PlayerTwo);
  EXPECT_TRUE(GameInput::MoveCueBall);
  EXPECT_FALSE(gm->isBreak);
  // The record has to be emptied with the re-rack. Ball 4 is back on the table, so keeping it
  // would credit it to someone as soon as the groups were decided.
  EXPECT_TRUE(gm->GetBreakData().BallIds().empty());
  for (const Ball& b : table->balls) {
    EXPECT_EQ(b.Position(), b.ballOriginalPosition);
    EXPECT_FALSE(b.pocketed);
    EXPECT_TRUE(b.ball.visible);
  }
  // The fresh rack is not broken again: two cushion contacts are enough.
  Hit(B::Ball5);
  Rails(2);
  End();
  EXPECT_TRUE(gm->LastRule().valid);
}

TEST_F(MatchTest, EightOnTheBreakWithoutATableStillGoesOn) {
  // The re-rack hook is emptied and the world is destroyed before play, so the controller has no
  // table to restore. The 8 on the break must still pass the turn instead of ending the match.
  gm->reRack = {};
  world.reset();
  table = nullptr;
  StartPassAndPlay();
  Hit(B::Ball1);
  Rails(4);
  Pot(B::Ball8);
  EXPECT_TRUE(End());
  EXPECT_FALSE(gm->isGameover);
}

TEST_F(MatchTest, OpponentBallFirstPassesSilentlyAndCreditsEachOwner) {
  StartPassAndPlay();
  AssignGroups(BallType::Solid);
  const size_t before = messages.size();
  Hit(B::Ball1);
  Rails(1);
  Pot(B::Ball9);
  Pot(B::Ball1);
  EXPECT_TRUE(End());
  // The verdict carries a foul type but has the effect of a miss: the turn passes even though
  // Ann's own ball 1 dropped too, with no message and no ball in hand.
  EXPECT_EQ(gm->LastRule().foulType, FoulTypes::PocketingOpponentBall);
  EXPECT_EQ(messages.size(), before);
  EXPECT_FALSE(GameInput::MoveCueBall);
  EXPECT_THAT(gm->Player1()->BallsPocketed(), ElementsAre(B::Ball1));
  EXPECT_THAT(gm->Player2()->BallsPocketed(), ElementsAre(B::Ball9));
}

TEST_F(MatchTest, LegalShotPottingNothingPassesWithoutMessageOrBallInHand) {
  StartPassAndPlay();
  LegalBreak();
  // The start of the match has already produced a message, so the test compares against the count
  // from here and not against zero.
  const size_t before = messages.size();
  Hit(B::Ball2);
  EXPECT_TRUE(End());  // open table: no cushion needed
  EXPECT_TRUE(gm->LastRule().valid);
  EXPECT_EQ(messages.size(), before);
  EXPECT_FALSE(GameInput::MoveCueBall);
  EXPECT_EQ(gm->CurrentTurn(), Players::PlayerOne);
}

TEST_F(MatchTest, SevenCreditedPutsAPlayerOnTheEightAndTheEightWins) {
  StartPassAndPlay();
  LegalBreak();  // Bob to play
  LegalBreak();  // Bob misses: Ann to play
  ASSERT_EQ(gm->CurrentTurn(), Players::PlayerOne);
  // The first pass also assigns solids to Ann, since the table is still open. The check at the top
  // of each pass sees the 8 refused with zero to six balls credited; only after the seventh does
  // it become a legal pot.
  for (BallId b : GameProperties::solidBalls) {
    EXPECT_FALSE(gm->AllowedToPot8Ball(Players::PlayerOne));
    Hit(b);
    Pot(b);
    EXPECT_FALSE(End()) << ToInt(b);
  }
  EXPECT_TRUE(gm->AllowedToPot8Ball(Players::PlayerOne));
  EXPECT_FALSE(gm->AllowedToPot8Ball(Players::PlayerTwo));
  EXPECT_FALSE(gm->AllowedToPot8Ball(Players::None));
  // The legal target of the player at the table changes with the credits: once the group is
  // complete the 8 is allowed, and an opponent ball remains refused.
  EXPECT_TRUE(gm->isValidBall(B::Ball8));
  EXPECT_FALSE(gm->isValidBall(B::Ball9));

  log.clear();
  Hit(B::Ball8);
  Pot(B::Ball8);
  // The end of the match does not hand over the turn, so End() reports false here just as it does
  // when a shooter continues.
  EXPECT_FALSE(End());
  EXPECT_TRUE(gm->isGameover);
  // The winner is announced before the turn end, so listeners to the turn end already find the
  // match decided.
  EXPECT_EQ(log, (std::vector<std::string>{"gameOver:PlayerOne", "turnEnd:PlayerOne"}));
  log.clear();
  EXPECT_FALSE(gm->OnTurnEnd(Players::PlayerOne, false));  // a decided match is not judged again
  EXPECT_TRUE(log.empty());
}

// One way to drop the 8 and the winner it must give. The shot is a plain function pointer, so its
// lambda cannot capture anything and receives the fixture as an argument.
struct EndCase {
  const char* name;
  bool onEight;
  int calledIndex;  // -1: no call
  void (*shot)(MatchTest&);
  Players winner;
};

TEST_F(MatchTest, WinnerDecision) {
  const EndCase cases[] = {
      {"the 8 alone", true, -1, [](MatchTest& t) { t.Hit(B::Ball8); t.Pot(B::Ball8, PocketId::Three); },
       Players::PlayerOne},
      {"the 8 into the called pocket", true, 2, [](MatchTest& t) { t.Hit(B::Ball8); t.Pot(B::Ball8, PocketId::Three); },
       Players::PlayerOne},
      {"the 8 into another pocket", true, 3, [](MatchTest& t) { t.Hit(B::Ball8); t.Pot(B::Ball8, PocketId::Three); },
       Players::PlayerTwo},
      {"the 8 with the cue ball", true, -1,
       [](MatchTest& t) { t.Hit(B::Ball8); t.Pot(B::Ball8); t.Pot(B::CueBall); }, Players::PlayerTwo},
      {"the 8 behind an opponent ball", true, -1,
       [](MatchTest& t) { t.Hit(B::Ball8); t.Rails(1); t.Pot(B::Ball12); t.Pot(B::Ball8); }, Players::PlayerTwo},
      {"the 8 after a wrong first contact", true, -1,
       [](MatchTest& t) { t.Hit(B::Ball12); t.Rails(1); t.Pot(B::Ball8); }, Players::PlayerTwo},
      {"the 8 before being on it", false, -1, [](MatchTest& t) { t.Hit(B::Ball1); t.Pot(B::Ball1); t.Pot(B::Ball8); },
       Players::PlayerTwo},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh controller and table. The framework has already run SetUp once and
    // will run TearDown once more at the end, so calling them in this order keeps the pairs
    // balanced.
    TearDown();
    SetUp();
    StartOnline(Players::PlayerOne);
    AssignGroups(BallType::Solid);
    if (c.onEight) PutOnEight(Players::PlayerOne);
    // The index counts from zero while the pockets count from one. Index 2 therefore calls
    // PocketId::Three and wins, whereas index 3 calls the fourth pocket and loses when the 8 drops
    // into Three.
    if (c.calledIndex >= 0) gm->SetSelectedPocket(c.calledIndex);
    c.shot(*this);
    EXPECT_FALSE(End());
    EXPECT_TRUE(gm->isGameover);
    // The last two entries name different things: "gameOver" names the winner and "turnEnd" names
    // the shooter. When PlayerOne drops the 8 wrongly they read PlayerTwo and then PlayerOne.
    EXPECT_EQ(log[log.size() - 2], "gameOver:" + std::string(ToString(c.winner)));
    EXPECT_EQ(log.back(), "turnEnd:PlayerOne");
  }
}

TEST_F(MatchTest, CalledPocketIsRangeCheckedAndClearedAtTurnStart) {
  StartOnline(Players::PlayerOne);
  gm->call8BallPot = true;
  gm->SetSelectedPocket(5);
  // The zero-based index 5 is stored as pocket number 6, which leaves 0 free to mean that no
  // pocket is called.
  EXPECT_EQ(gm->selectedPocket, 6);
  EXPECT_FALSE(gm->Call8BallPot());
  // Valid indexes run from 0 to 5. The values just below, just above and far beyond that range
  // must leave the earlier choice of 6 untouched.
  for (int bad : {-1, 6, 200}) {
    gm->SetSelectedPocket(bad);
    EXPECT_EQ(gm->selectedPocket, 6);
  }
  gm->ball8PocketId = PocketId::Six;
  EXPECT_TRUE(gm->Is8BallPocketedInCalledPot());
  gm->OnTurnStart(Players::PlayerTwo);
  EXPECT_EQ(gm->selectedPocket, 0);
  EXPECT_TRUE(gm->Is8BallPocketedInCalledPot());  // no call in force
}

TEST_F(MatchTest, TurnTimerRunsOutAfterFortySeconds) {
  StartPassAndPlay();
  constexpr float STEP = 0.02f;
  int steps = 0;
  // The loop counts fixed steps up to the first one past the limit. Forty seconds at 0.02 make
  // 2000 steps, and the two-step tolerance below covers the step that crosses the limit and the
  // rounding of the summed floats.
  while (!gm->TurnTimeExpired()) {
    gm->SetTimeElapsedIncremental(STEP);
    ++steps;
  }
  EXPECT_GT(gm->GetTimeElapsed(), 40.0f);
  EXPECT_NEAR(static_cast<float>(steps) * STEP, 40.0f, 2 * STEP);
  gm->SetTimeElapsed(40.0f);
  EXPECT_FALSE(gm->TurnTimeExpired());  // only past the limit
  gm->SetTimeElapsed(40.001f);
  EXPECT_TRUE(gm->TurnTimeExpired());

  // The argument marks the turn as timed out. Nothing was hit, so the verdict is the missing cue
  // ball contact and the opponent gets ball in hand.
  EXPECT_TRUE(End(true));
  EXPECT_EQ(gm->LastRule().foulType, FoulTypes::NoCueBallContact);
  EXPECT_EQ(messages.back().text, "Cue ball did not strike another ball");
  EXPECT_TRUE(GameInput::MoveCueBall);
  EXPECT_TRUE(gm->isBreak);  // a timed-out break is still to be played
  EXPECT_EQ(gm->CurrentTurn(), Players::PlayerTwo);
  EXPECT_EQ(gm->GetTimeElapsed(), 0.0f);
}

TEST_F(MatchTest, TimerDoesNothingOutsideAMatch) {
  // Fifty seconds would be past the limit, but no time is added until a match has been started.
  gm->SetTimeElapsedIncremental(50.0f);
  EXPECT_EQ(gm->GetTimeElapsed(), 0.0f);
  EXPECT_FALSE(gm->TurnTimeExpired());
}

// One shot per foul kind of the shooter, on a table where the shooter has solids.
struct FoulShot {
  FoulTypes foul;
  void (*play)(MatchTest&);
};
// Entries that need a break switch isBreak on themselves. The last one is a legal shot without a
// pot, so the loop also covers a turn that passes with no foul at all.
const FoulShot FOUL_SHOTS[] = {
    // The 8 ends the match except on the break, where it re-racks.
    {FoulTypes::Pocketed8Ball, [](MatchTest& t) { t.gm->isBreak = true; t.Hit(B::Ball1); t.Rails(4); t.Pot(B::Ball8); }},
    {FoulTypes::Break, [](MatchTest& t) { t.gm->isBreak = true; t.Hit(B::Ball1); t.Rails(3); }},
    {FoulTypes::PocketedCueBall, [](MatchTest& t) { t.Hit(B::Ball1); t.Pot(B::CueBall); }},
    {FoulTypes::NoCueBallContact, [](MatchTest&) {}},
    {FoulTypes::NoBallHitRailFirstContact, [](MatchTest& t) { t.Hit(B::Ball1); }},
    {FoulTypes::TouchedWrongBallFirst, [](MatchTest& t) { t.Hit(B::Ball9); t.Rails(1); }},
    {FoulTypes::EightBallHit, [](MatchTest& t) { t.gm->Player1()->PlayerBallType = BallType::None;
                                                 // Both players' groups and the assigned flag are
                                                 // cleared together, so the table is consistently
                                                 // open when the 8 is struck first.
                                                 t.gm->Player2()->PlayerBallType = BallType::None;
                                                 t.gm->isBallTypeAssigned = false;
                                                 t.Hit(B::Ball8); t.Rails(1); }},
    {FoulTypes::PocketingOpponentBall, [](MatchTest& t) { t.Hit(B::Ball1); t.Rails(1); t.Pot(B::Ball9); }},
    {FoulTypes::None, [](MatchTest& t) { t.Hit(B::Ball1); t.Rails(1); }},
};

enum class Mode { PassAndPlay, Computer, OnlineLocalOne };

struct HandCase {
  Mode mode;
  Players shooter;
  bool markerHere;  // whether the incoming player's hand marker shows on this device
};

TEST_F(MatchTest, BallInHandAfterEachFoulKindAndMode) {
  // In pass and play both players share the device, so the marker shows for either of them. In the
  // other modes PlayerOne is the local player, so it shows only after PlayerTwo has fouled.
  const HandCase cases[] = {
      {Mode::PassAndPlay, Players::PlayerOne, true}, {Mode::PassAndPlay, Players::PlayerTwo, true},
      {Mode::Computer, Players::PlayerOne, false},   {Mode::Computer, Players::PlayerTwo, true},
      {Mode::OnlineLocalOne, Players::PlayerOne, false}, {Mode::OnlineLocalOne, Players::PlayerTwo, true},
  };
  for (const HandCase& c : cases) {
    // Six mode and shooter pairs times nine shots give 54 matches, each played on a fresh fixture
    // and named in the trace.
    for (const FoulShot& f : FOUL_SHOTS) {
      SCOPED_TRACE(std::string(ToString(f.foul)) + " mode " + std::to_string(static_cast<int>(c.mode)) + " shooter " +
                   std::string(ToString(c.shooter)));
      TearDown();
      SetUp();
      if (c.mode == Mode::PassAndPlay) StartPassAndPlay();
      if (c.mode == Mode::Computer) StartComputer();
      if (c.mode == Mode::OnlineLocalOne) StartOnline(Players::PlayerOne);
      AssignGroups(BallType::Solid);
      gm->Player2()->PlayerBallType = BallType::Solid;  // both shooters play solids in this table of cases
      gm->SetCurrentTurn(static_cast<int>(c.shooter));
      // Starting the match has already logged events and sent the break message, which would spoil
      // the counts taken below.
      log.clear();
      messages.clear();
      f.play(*this);
      gm->OnTurnEnd(c.shooter, false);
      ASSERT_EQ(gm->LastRule().foulType, f.foul);
      // Two verdicts pass the turn without ball in hand: a legal miss and a dropped opponent ball.
      // The others give it, with exactly one message.
      const bool inHand = f.foul != FoulTypes::None && f.foul != FoulTypes::PocketingOpponentBall;
      EXPECT_EQ(GameInput::MoveCueBall, inHand);
      ASSERT_EQ(messages.size(), inHand ? 1u : 0u);
      if (inHand) {
        EXPECT_EQ(messages[0].foul, f.foul);
        // The message names the player who committed the foul, not the one who comes to the table.
        EXPECT_EQ(messages[0].player, c.shooter);
      }
      const bool marker = std::find(log.begin(), log.end(), "hand") != log.end();
      // The ball-in-hand state and the marker are separate. When PlayerOne fouls against the
      // computer, MoveCueBall is true but no "hand" event is logged, because the incoming player
      // is not the one using this device.
      EXPECT_EQ(marker, inHand && c.markerHere);
    }
  }
}

TEST_F(MatchTest, FoulMessagesUseTheDisplayNamesOfTheMode) {
  StartComputer();
  // The name hooks are installed after the match has started and still take effect, since the name
  // is looked up when the foul message is built.
  gm->playerSource.localName = [] { return std::string("Local Hero"); };
  gm->playerSource.opponentName = [] { return std::string("Made Up"); };
  LegalBreak();  // the computer to play
  ASSERT_EQ(gm->CurrentTurn(), Players::PlayerTwo);
  Hit(B::Ball1);
  Pot(B::CueBall);
  End();
  EXPECT_EQ(messages.back().text, "Made Up pocketed cue ball");
  Hit(B::Ball2);
  Pot(B::CueBall);
  End();
  EXPECT_EQ(messages.back().text, "Local Hero pocketed cue ball");

  GameManager::ResetInstance();
  gm = GameManager::Instance();
  gm->GameMode = GameModes::PassAndPlay;
  gm->Init();
  gm->SetNames("PLAYER 1", "PLAYER 2");
  // The following checks show the precedence of names in this mode. The text says "Player 2"
  // although SetNames was given "PLAYER 2", a changed configuration name appears at once as "Zed",
  // and the passAndPlayName hook overrides both with "Dog".
  EXPECT_EQ(gm->GetRuleString(FoulTypes::Break, Players::PlayerTwo, BallType::None), "Player 2 made an illegal break");
  GameConfig::Instance().SetPlayer2Name("Zed");
  EXPECT_EQ(gm->GetRuleString(FoulTypes::Break, Players::PlayerTwo, BallType::None), "Zed made an illegal break");
  gm->playerSource.passAndPlayName = [](Players p) { return std::string(p == Players::PlayerOne ? "Cat" : "Dog"); };
  EXPECT_EQ(gm->GetRuleString(FoulTypes::Break, Players::PlayerTwo, BallType::None), "Dog made an illegal break");
  EXPECT_EQ(gm->GetRuleString(FoulTypes::TouchedWrongBallFirst, Players::PlayerOne, BallType::Stripe),
            "Cat failed to hit a stripe ball first");
}

TEST_F(MatchTest, OnlineBetweenPeopleKeepsTheRecordForTheOnlineLayerAndCountsPots) {
  StartOnline(Players::PlayerOne);
  AssignGroups(BallType::Solid);
  gm->SetTimeElapsed(12.0f);
  Hit(B::Ball1);
  Rails(1);
  Pot(B::Ball1);
  Pot(B::Ball2);
  // OnTurnEnd is called directly so that the shot record can be read before the next OnTurnStart
  // empties it.
  EXPECT_FALSE(gm->OnTurnEnd(Players::PlayerOne, false));
  EXPECT_EQ(gm->ShotPocketedBalls().size(), 2u);  // cleared by the next OnTurnStart
  // The elapsed time is left standing as well, unlike the timed-out pass-and-play turn above,
  // after which the clock reads zero.
  EXPECT_EQ(gm->GetTimeElapsed(), 12.0f);
  EXPECT_EQ(gm->Player1()->BallsPocketedByMe(), 2);
  EXPECT_EQ(gm->Player1()->NumOfSolidBallPocketed(), 2);
  gm->OnTurnStart(Players::PlayerOne);
  EXPECT_TRUE(gm->ShotPocketedBalls().empty());
}

TEST_F(MatchTest, TutorialRecordsNothingAndAnnouncesOnlyShotsAndPots) {
  gm->isTutorialOn = true;
  Hit(B::Ball1);  // outside Init: must not crash either
  Pot(B::Ball1);
  gm->OnTutorialShotTaken();
  EXPECT_EQ(log, (std::vector<std::string>{"tutorial", "turnEnd:PlayerOne"}));
  StartPassAndPlay();
  // Within a running match the tutorial flag must also keep moved balls and cushion contacts out
  // of the shot record.
  gm->isTutorialOn = true;
  Hit(B::Ball1);
  Rails(2);
  EXPECT_TRUE(gm->ShotMovedBalls().empty());
  EXPECT_TRUE(gm->ShotRailHitBalls().empty());
}

TEST_F(MatchTest, CallsOutsideAMatchAreHarmless) {
  EXPECT_FALSE(gm->OnTurnEnd(Players::PlayerOne, false));
  gm->OnTurnStart(Players::PlayerOne);
  // Without a started match there is no turn to set, so the current turn still reads None below.
  gm->SetCurrentTurn(1);
  gm->SetNames("a", "b");
  Hit(B::Ball1);
  Pot(B::Ball1);
  EXPECT_TRUE(gm->ShotPocketedBalls().empty());
  EXPECT_EQ(gm->CurrentTurn(), Players::None);
  EXPECT_EQ(gm->currentTurnBallType(), BallType::None);
  EXPECT_TRUE(log.empty());
  StartPassAndPlay();
  // Even in a running match, ending a turn for no player is refused and leaves the turn where it
  // is.
  EXPECT_FALSE(gm->OnTurnEnd(Players::None, false));
}

TEST_F(MatchTest, DisposeClearsTheMatchAndKeepsTheOptions) {
  int disposed = 0;
  gm->OnDispose.Subscribe([&] { ++disposed; });
  gm->currenRoomId = 3;
  gm->isTournament = true;
  gm->TournamentId = "weekly";
  gm->tournamentLB = "weeklyLB";
  StartComputer();
  gm->spinCount = 4;
  gm->isPaused = true;
  // The rotation is a static of another class, so it would outlive the match if Dispose did not
  // reset it. The 30 is there to make the reset to -1 visible.
  RayManager::lastRotation = 30.0f;
  gm->Dispose();
  EXPECT_EQ(RayManager::lastRotation, -1.0f);
  EXPECT_EQ(disposed, 1);
  EXPECT_EQ(gm->CurrentTurn(), Players::None);
  EXPECT_EQ(gm->Player1(), nullptr);
  EXPECT_EQ(gm->GetTurnInfo(), nullptr);
  EXPECT_FALSE(gm->isBreak || gm->isPaused || gm->AIEnabled || GameInput::MoveCueBall);
  EXPECT_EQ(gm->spinCount, 0);
  // The leaderboard name is the exception among the tournament values: it is cleared, while the
  // tournament flag and id below survive together with the mode and the room.
  EXPECT_EQ(gm->tournamentLB, "");
  EXPECT_EQ(gm->GameMode, GameModes::PlayOnline);
  EXPECT_EQ(gm->currenRoomId, 3);
  EXPECT_TRUE(gm->IsTournament());
  EXPECT_EQ(gm->TournamentID(), "weekly");
}

TEST_F(MatchTest, ReplayedShotRebuildsTheRecordAndTheGroups) {
  StartOnline(Players::PlayerTwo);
  LegalBreak();  // PlayerTwo to play
  gm->OnTurnStart(gm->CurrentTurn());
  // The local simulation assigned stripes to the shooter; the shooter's table says solids.
  Hit(B::Ball9);
  Pot(B::Ball9);
  // The local result is discarded in steps: first the turn record, then the groups it had
  // assigned. Only then is the received pot reported, so that ball 2 can decide the groups afresh
  // as solids.
  gm->OverrideTurnInfo();
  gm->UndoBallTypeAssignment();
  EXPECT_FALSE(gm->isBallTypeAssigned);
  gm->OnPocketed(B::Ball2, PocketId::None);
  // The arguments are the moved balls, the cushion contacts, the contact pairs and the break
  // record. The pot reported just before must survive this call, because the group and the credit
  // checked below depend on it.
  gm->OverrideMovedRailContactPairBalls({B::Ball2}, {B::Ball2, B::CueBall}, {{B::CueBall, B::Ball2}}, BreakData{});
  EXPECT_THAT(gm->ShotMovedBalls(), ElementsAre(B::Ball2));
  EXPECT_EQ(gm->ShotRailHitBalls().size(), 2u);
  EXPECT_EQ(gm->GetBallType(Players::PlayerTwo), BallType::Solid);
  EXPECT_FALSE(gm->OnTurnEnd(Players::PlayerTwo, false));
  EXPECT_TRUE(gm->LastRule().valid);
  EXPECT_THAT(gm->Player2()->BallsPocketed(), ElementsAre(B::Ball2));
}

TEST_F(MatchTest, ReplacedRecordTakesTheLocalReplaysAssignmentWithIt) {
  StartOnline(Players::PlayerTwo);
  LegalBreak();
  gm->OnTurnStart(gm->CurrentTurn());
  Hit(B::Ball9);
  Pot(B::Ball9);  // the local replay drops a stripe; the shooter's table dropped nothing
  ASSERT_TRUE(gm->isBallTypeAssigned);
  gm->OverrideTurnInfo();
  // Unlike in the previous test, no pot is reported again and the groups are not undone
  // explicitly. The assignment rested only on the discarded pot of ball 9, so replacing the record
  // has to withdraw it.
  gm->OverrideMovedRailContactPairBalls({B::Ball9}, {B::Ball9}, {{B::CueBall, B::Ball9}}, BreakData{});
  EXPECT_FALSE(gm->isBallTypeAssigned);
  EXPECT_EQ(gm->GetBallType(Players::PlayerTwo), BallType::None);
  EXPECT_TRUE(gm->OnTurnEnd(Players::PlayerTwo, false));
  // With the table open again a stripe is a legal first contact, so the shot counts as a valid
  // miss and the turn passes.
  EXPECT_TRUE(gm->LastRule().valid);
}

TEST_F(MatchTest, ReplayedEightKeepsThePocketTheLocalReplaySaw) {
  StartOnline(Players::PlayerTwo);
  AssignGroups(BallType::Solid);
  PutOnEight(Players::PlayerOne);
  gm->SetSelectedPocket(3);  // PocketId::Four
  Hit(B::Ball8);
  Pot(B::Ball8, PocketId::Four);
  gm->OverrideTurnInfo();
  // The received report carries no pocket. If None replaced the pocket Four seen locally, the
  // comparison with the called pocket would fail and PlayerTwo would be declared the winner.
  gm->OnPocketed(B::Ball8, PocketId::None);
  gm->OverrideMovedRailContactPairBalls({B::Ball8}, {}, {{B::CueBall, B::Ball8}}, BreakData{});
  gm->OnTurnEnd(Players::PlayerOne, false);
  EXPECT_EQ(log[log.size() - 2], "gameOver:PlayerOne");
}

TEST_F(MatchTest, BreakRecordIsTakenOverOnlyDuringTheBreak) {
  StartOnline(Players::PlayerTwo);
  BreakData received;
  received.AddBall(B::Ball3);
  gm->OverrideMovedRailContactPairBalls({}, {}, {}, received);
  EXPECT_THAT(gm->GetBreakData().BallIds(), ElementsAre(B::Ball3));
  gm->isBreak = false;
  // After the break an empty record is passed in on purpose. Taking it over would lose ball 3,
  // which must still be there when the groups are decided.
  gm->OverrideMovedRailContactPairBalls({}, {}, {}, BreakData{});
  EXPECT_THAT(gm->GetBreakData().BallIds(), ElementsAre(B::Ball3));
}

TEST_F(MatchTest, LegalTargets) {
  StartPassAndPlay();
  EXPECT_TRUE(gm->isValidBall(B::Ball3));
  EXPECT_TRUE(gm->isValidBall(B::Ball12));
  // On an open table both groups are legal targets but the 8 is not. Once groups are assigned, the
  // other group is refused too.
  EXPECT_FALSE(gm->isValidBall(B::Ball8));
  AssignGroups(BallType::Stripe);
  EXPECT_TRUE(gm->isValidBall(B::Ball12));
  EXPECT_FALSE(gm->isValidBall(B::Ball3));
  EXPECT_FALSE(gm->isValidBall(B::Ball8));
  EXPECT_EQ(gm->currentTurnBallType(), BallType::Stripe);
}

TEST_F(MatchTest, BallInHandEndsWithTheStroke) {
  StartPassAndPlay();
  gm->DisableMoveCueBallByHand();
  EXPECT_FALSE(GameInput::MoveCueBall);
  EXPECT_EQ(log.back(), "handOff");
}

// Stands in for the device and keeps the screen calls with their arguments, so the test can check
// their order as well as their number.
class CountingDevice : public IDevice {
 public:
  void Vibrate() override { ++vibrations; }
  void KeepScreenAwake(bool awake, float delaySeconds) override { screen.push_back({awake, delaySeconds}); }
  int vibrations = 0;
  std::vector<std::pair<bool, float>> screen;
};

TEST_F(MatchTest, DeviceServicesFollowTheMatchAndTheVibrationSetting) {
  CountingDevice device;
  SetDevice(&device);
  StartPassAndPlay();
  Pot(B::Ball3);
  GameConfig::Instance().SetVibrate(false);
  // Vibration is switched off between the two pots, so the second one must leave the count at one.
  Pot(B::Ball4);
  gm->Dispose();
  // The registered device is a local variable, so it has to be unregistered before the test
  // returns. This comes after Dispose, whose screen call still has to reach it.
  SetDevice(nullptr);
  EXPECT_EQ(device.vibrations, 1);
  // The start keeps the screen awake without delay, and Dispose releases it with a delay of 37.
  EXPECT_EQ(device.screen, (std::vector<std::pair<bool, float>>{{true, 0.0f}, {false, 37.0f}}));
}

}  // namespace
}  // namespace orv::test
