// Headless devices go through the matchmaking page over the loopback service on one controlled
// clock: public search, host and join by code, a wrong code, the computer standing in after a
// long search, the entry fee on both sides, the full-bid room, the rematch.
#include <regex>

#include "game/account/GameConfig.h"
#include "game/account/PersistentConstants.h"
#include "game/core/Random.h"
#include "game/economy/CoinDeduction.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/platform/Analytics.h"
#include "game/platform/Backend.h"
#include "game/platform/SettingsStore.h"
#include "host/headless/MemorySettingsStore.h"
#include "host/headless/OfflineBackend.h"
#include "host/headless/RecordingAnalytics.h"
#include "tests/online/OnlineMatchFixture.h"

namespace orv {
namespace {

using Phase = MatchMakerPhase;

// The tests drive two devices, a and b, through their page controllers and let time pass with Run
// and RunUntil on the shared clock. Nothing moves on between those calls, so whatever is checked
// directly after a button press is the immediate effect of that press.
class MatchMaking : public test::OnlineMatchFixture {
 protected:
  // The turn tables pile up over a device's life, so this stays true after the first match. A
  // rematch has to be detected by the growth of the list, as the last test does.
  bool Playing(OnlineDevice& d) { return !d.turnTables.empty(); }
  bool BothPlaying() { return Playing(a()) && Playing(b()); }
  // a hosts a friend game and waits for its room; the code it shows.
  std::string Host() {
    a().Open(true);
    a().MatchMaker().OnBtnHostPressed();
    // EXPECT is used because ASSERT needs a function that returns void. After a timeout the test
    // goes on with whatever code the page shows.
    EXPECT_TRUE(RunUntil([&] { return a().MatchMaker().View().phase == Phase::WaitingForFriend; }, 5.0)) << Dump();
    return a().MatchMaker().View().code;
  }
};

TEST_F(MatchMaking, PublicSearchFindsTheOtherDeviceChargesEachOnceAndPlaysIntoTheMatch) {
  MakeDevices(1);
  a().Start();
  Run(1.0);
  b().Start();
  ASSERT_TRUE(RunUntil([&] { return a().MatchMaker().View().phase == Phase::Stakes; }, 5.0)) << Dump();
  // An opponent has been found, so the countdown to the computer must have stopped by now. The
  // long run further down shows that it does not fire later during the match either.
  EXPECT_FALSE(a().MatchMaker().FallbackRunning());
  EXPECT_EQ(a().MatchMaker().View().opponentName, "Bo");
  EXPECT_EQ(a().MatchMaker().View().opponentLevel, "LV 5");
  // Half-way through the stake animation the pot holds half the prize and each stake half the fee.
  Run(1.5);
  // (frames land within a few milliseconds of the half)
  EXPECT_NEAR(std::stoi(a().MatchMaker().View().potText), 100, 2);
  // The stake falls from 100 to 0 while the pot rises from 0 to 200. The pot moves twice as fast,
  // so it gets twice the tolerance. std::stoi works here because the amounts stay below a
  // thousand; larger ones are shown with a comma, where it would stop reading.
  EXPECT_NEAR(std::stoi(a().MatchMaker().View().playerStake), 50, 1);
  ASSERT_TRUE(RunUntil([&] { return a().MatchMaker().View().phase == Phase::Countdown; }, 5.0));
  EXPECT_EQ(a().MatchMaker().View().potText, "200");
  EXPECT_EQ(a().MatchMaker().View().playerStake, "0");
  EXPECT_EQ(a().MatchMaker().View().countdownText, "Match starting in 3");
  ASSERT_TRUE(RunUntil([&] { return BothPlaying(); }, 30.0)) << Dump();
  Run(30.0);  // well past the fallback's 23 seconds
  // Wallet and match are checked on both devices, since each pays its own fee: one charge of 100,
  // leaving 2400, with the same amount reported to the backend.
  for (OnlineDevice* d : {pa.get(), pb.get()}) {
    ASSERT_EQ(d->started.size(), 1u) << d->Name();
    EXPECT_FALSE(d->started[0].againstComputer);
    EXPECT_FALSE(d->Match().AIEnabled);
    EXPECT_EQ(d->Wallet().chips, 2400);
    EXPECT_EQ(d->Wallet().charges, 1);
    EXPECT_EQ(d->Wallet().backendCharged, 100);
    EXPECT_EQ(d->Wallet().entries, std::vector<std::string>{"London/100/standard/false"});
  }
  EXPECT_EQ(a().started[0].opponent, "Bo");
  EXPECT_EQ(b().started[0].opponent, "Ann");
  EXPECT_NE(a().Me(), b().Me());
}

TEST_F(MatchMaking, HostAndJoinByCodeMeetInTheRoomNamedByRoomIdAndCode) {
  MakeDevices(2);
  const std::string code = Host();
  // This is a reference to the live view, so the share label read further down already shows the
  // effect of the button presses.
  const auto& hv = a().MatchMaker().View();
  EXPECT_EQ(hv.statusText, "Waiting for a friend");
  EXPECT_EQ(hv.inviteLine, "INVITE A FRIEND IN ROOM LONDON USING CODE");
  const int n = std::stoi(code);
  EXPECT_GE(n, 2000);
  EXPECT_LE(n, 100998);
  // The room name is the room id followed by the code, so code 2000 in room 1 gives "12000". The
  // joining device builds the same name from its own room id and the typed code, so both have to
  // be in the same room type.
  EXPECT_EQ(a().Connection().currentRoomId, "1" + code);
  // A friend game waits for a person, so the computer must not take the seat however long the
  // friend needs.
  EXPECT_FALSE(a().MatchMaker().FallbackRunning());
  a().MatchMaker().OnBtnSharePressed();
  a().MatchMaker().OnBtnShareInWorldChatPressed();
  a().MatchMaker().OnBtnShareInWorldChatPressed();  // disabled after the first
  const std::string invite = "Come and Join me in room LONDON in Orvanel Pool game. My invite code is " + code;
  // Two entries for three presses: the share sheet gets the invite with the download line and a
  // title after the bar, and the world chat gets the sender's name in front. The second chat press
  // adds nothing.
  EXPECT_EQ(a().shared, (std::vector<std::string>{invite + ". Download Now " + MatchMakerConfig{}.downloadAddress +
                                                       "|Play Orvanel Pool",
                                                   "Ann__nsl__" + invite}));
  EXPECT_EQ(hv.worldChatShareLabel, "SOMEONE WILL JOIN SOON");

  b().Open(true);
  EXPECT_EQ(b().MatchMaker().View().statusText, "SELECT A MODE");
  b().MatchMaker().OnBtnJoinPressed();
  EXPECT_TRUE(b().MatchMaker().View().codeFieldVisible);
  b().MatchMaker().OnBtnJoinWithCodePressed(code);
  EXPECT_EQ(b().MatchMaker().View().statusText, "Connecting the game");
  ASSERT_TRUE(RunUntil([&] { return BothPlaying(); }, 30.0)) << Dump();
  EXPECT_EQ(b().Connection().currentRoomId, "1" + code);
  for (OnlineDevice* d : {pa.get(), pb.get()})
    EXPECT_EQ(d->Wallet().entries, std::vector<std::string>{"London/100/playWithFriend/false"}) << d->Name();
}

// A wrong code must leave the page usable: the field stays open, nothing is started, and the same
// page object then joins with the right code.
TEST_F(MatchMaking, WrongCodeAsksAgainAndTheRightCodeThenJoins) {
  MakeDevices(3);
  const std::string code = Host();
  b().Open(true);
  b().MatchMaker().OnBtnJoinPressed();
  const auto& v = b().MatchMaker().View();
  // Typing "1" leads to room "11", which cannot be the host's room because host codes start at
  // 2000.
  for (const std::string wrong : {"1", "abc", ""}) {
    b().MatchMaker().OnBtnJoinWithCodePressed(wrong);
    RunUntil([&] { return !v.errorText.empty(); }, 5.0);
    EXPECT_EQ(v.errorText, "Incorrect Room or Code entered, Please try again") << wrong;
    EXPECT_TRUE(v.codeFieldVisible);
    EXPECT_EQ(v.statusText, "Play with a friend");
    EXPECT_EQ(v.phase, Phase::CodeEntry);
    EXPECT_TRUE(b().started.empty());
  }
  b().MatchMaker().OnBtnJoinWithCodePressed(code);
  // The old error disappears with the press itself, before any time runs, so it does not stay on
  // screen while the new code is tried.
  EXPECT_TRUE(v.errorText.empty());
  ASSERT_TRUE(RunUntil([&] { return BothPlaying(); }, 30.0)) << Dump();
}

TEST_F(MatchMaking, InvitationRoomIsNamedForTheInviterAndTheAcceptingFriendJoinsAtOnce) {
  MakeDevices(7);
  a().Open(true);
  a().MatchMaker().CreateRoomForFrnd();
  ASSERT_TRUE(RunUntil([&] { return a().MatchMaker().View().phase == Phase::WaitingForFriend; }, 5.0)) << Dump();
  EXPECT_EQ(a().MatchMaker().View().statusText, "Waiting for your friend");
  EXPECT_EQ(a().MatchMaker().View().inviteLine, "Invitation sent");
  EXPECT_TRUE(a().MatchMaker().inviteFrnd());
  // The inviter's player id takes the place of the random code after the room id "1". The friend
  // therefore needs only the id from the invitation and goes straight to Connecting without
  // entering a code.
  EXPECT_EQ(a().Connection().currentRoomId, "1id-Ann");
  b().Open(true);
  b().MatchMaker().AcceptInvitation("id-Ann");
  EXPECT_EQ(b().MatchMaker().View().phase, Phase::Connecting);
  ASSERT_TRUE(RunUntil([&] { return BothPlaying(); }, 30.0)) << Dump();
}

// Returns the same value on each call, which pins the generators to the ends of their range.
// 0.99999994f is the largest float below 1.
struct FixedRandom : IRandom {
  explicit FixedRandom(float v) : value(v) {}
  float Value() override { return value; }
  float value;
};

TEST(MatchMakerRules, CodesGuestNamesAndRoomKeys) {
  FixedRandom low(0.0f), high(0.99999994f);
  EXPECT_EQ(MatchMakerController::MakeHostCode(low), 2000);
  // The upper end is included, so there are 98,999 possible codes from 2000 to 100998.
  EXPECT_EQ(MatchMakerController::MakeHostCode(high), 100998);
  EXPECT_EQ(MatchMakerController::MakeGuestName(low), "Guest00000");
  // The highest digit is 8, so a guest name contains no 9. The low case shows that leading zeros
  // are kept and the name has five digits each time.
  EXPECT_EQ(MatchMakerController::MakeGuestName(high), "Guest88888");
  Room plain = DefaultDeviceRoom();
  plain.id = 3;
  Room pocket = plain;
  pocket.pot8Ball = true;
  // With both flags false the key is the room's id. The last flag turns a plain room's key into
  // "a", but a call-the-pocket room keeps its "3" unless the middle flag is set too. The middle
  // flag alone gives "tm", the key that the tournament test sees in its request.
  EXPECT_EQ(MatchMakerController::RoomKey(plain, false, false), "3");
  EXPECT_EQ(MatchMakerController::RoomKey(plain, false, true), "a");
  EXPECT_EQ(MatchMakerController::RoomKey(pocket, false, true), "3");
  EXPECT_EQ(MatchMakerController::RoomKey(pocket, true, true), "a");
  EXPECT_EQ(MatchMakerController::RoomKey(plain, true, false), "tm");
  // Without "DisableAIOnLevel" the computer stands in below level 100.
  GameConfig::ResetInstance();
  // The configuration is one object for the whole process, so it is reset first; otherwise values
  // left by another test could hide the defaults.
  EXPECT_EQ(TitleDataFlags().disableAiAfterLevel, AI_LEVEL_LIMIT_DEFAULT);
  EXPECT_FALSE(TitleDataFlags().disableAiCompletely);
}

// One device alone against the process-wide wallet and an unreachable backend.
class ComputerFallback : public MatchMaking {
 protected:
  // The store is installed before the chips are written. The three setters keep pointers to
  // members of this fixture, and TearDown clears them while those members still exist.
  void SetUp() override {
    SetSettingsStore(&store);
    SetBackend(&backend);
    SetAnalytics(&analytics);
    store.SetInt(PersistentConstants::Chips, 1000);
  }
  void TearDown() override {
    SetAnalytics(nullptr);
    SetBackend(nullptr);
    SetSettingsStore(nullptr);
  }
  // Only a uses the process-wide wallet. Level, flags and room have to be set before Start, as the
  // tests do, so that the search begins with them.
  void MakeAlone(int32_t level, bool disableAI, int32_t afterLevel, bool pot8Ball) {
    pa = std::make_unique<OnlineDevice>(hub, clock, "Ann", 1, &wallet);
    pb = std::make_unique<OnlineDevice>(hub, clock, "Bo", 2);  // never searches
    a().level = level;
    a().titleFlags.disableAiCompletely = disableAI;
    a().titleFlags.disableAiAfterLevel = afterLevel;
    a().room.pot8Ball = pot8Ball;
  }
  MemorySettingsStore store;
  headless::OfflineBackend backend;
  headless::RecordingAnalytics analytics;
  ProcessEntryFeeWallet wallet;
};

TEST_F(ComputerFallback, AfterTwentyThreeSecondsAGuestOfTheSameLevelTakesTheSeatAndTheFeeIsOwed) {
  MakeAlone(7, false, AI_LEVEL_LIMIT_DEFAULT, false);
  a().Start();
  // The steps bracket the moment of the switch: at 22.9 s the search still runs, at 23.1 s the
  // computer has the seat, and at 24.6 s the link is down.
  Run(22.9);
  EXPECT_FALSE(a().Match().AIEnabled);
  EXPECT_EQ(a().Connection().matchingStatus, MatchingStatus::Searching);
  Run(0.2);
  EXPECT_TRUE(a().Match().AIEnabled);
  EXPECT_FALSE(a().Connection().masterDisconnect);  // the seat is given up first, the link a moment later
  EXPECT_EQ(hub.PlayerTtlMs(a().Connection().currentRoomId), 2);
  Run(1.5);
  EXPECT_TRUE(a().Connection().masterDisconnect);
  const OpponentDetails& guest = a().MatchMaker().Opponent();
  EXPECT_TRUE(std::regex_match(guest.name, std::regex("Guest[0-8]{5}"))) << guest.name;
  // The guest takes the level of the searching player, 7 here, and not a random one.
  EXPECT_EQ(guest.level, 7);
  EXPECT_EQ(guest.photoId, "UI/Avatar/avatar-0");
  EXPECT_EQ(a().MatchMaker().View().opponentLevel, "LV 7");
  ASSERT_TRUE(RunUntil([&] { return !a().started.empty(); }, 10.0));
  EXPECT_TRUE(a().started[0].againstComputer);
  EXPECT_EQ(a().started[0].opponent, guest.name);
  // Charged locally; the backend could not be reached, so the fee is owed for the next login.
  EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), 900);
  EXPECT_EQ(OfflineCoinsDeducted(), 100);
  const auto* entered = analytics.Last("EnteredMultiplayerRoom");
  ASSERT_NE(entered, nullptr);
  EXPECT_EQ(entered->parameters.at("isAIMatch"), "true");
  EXPECT_EQ(entered->parameters.at("matchMakingType"), "standard");
  EXPECT_EQ(analytics.Count("EnteredMultiplayerRoom"), 1u);
}

TEST_F(ComputerFallback, NeverStandsInWhenTitleDataLevelOrCallThePocketSaysSo) {
  struct Case {
    int32_t level;
    bool disableAI;
    int32_t afterLevel;
    bool pot8Ball;
    bool standsIn;
  };
  // The computer stands in only below the limit: 99 against 100 and 4 against 5 pass, while 100
  // against 100 and 5 against 5 do not. The wallet is not refilled between the cases, but only
  // those two pay, so 200 of the 1000 chips are used.
  const Case cases[] = {
      {100, false, AI_LEVEL_LIMIT_DEFAULT, false, false},  // level 100 with no override
      {99, false, AI_LEVEL_LIMIT_DEFAULT, false, true},
      {5, false, 5, false, false},  // "DisableAIOnLevel" 5
      {4, false, 5, false, true},
      {1, true, AI_LEVEL_LIMIT_DEFAULT, false, false},  // "DisableAI"
      {1, false, AI_LEVEL_LIMIT_DEFAULT, true, false},  // call-the-pocket room
  };
  for (const Case& c : cases) {
    MakeAlone(c.level, c.disableAI, c.afterLevel, c.pot8Ball);
    a().Start();
    Run(35.0);  // the 23 s wait, 1.5 s to disconnect, the stakes and the countdown
    EXPECT_EQ(a().Match().AIEnabled, c.standsIn) << "level " << c.level << " pot8Ball " << c.pot8Ball;
    EXPECT_EQ(a().started.size(), c.standsIn ? 1u : 0u) << "level " << c.level;
    // Both devices are removed before the next case. Assigning a new one to pa would build it
    // while the old one still existed on the same hub.
    pa.reset();
    pb.reset();
  }
}

TEST_F(MatchMaking, OpponentLeavingBeforeTheMatchRestartsTheSearchWithTheComputerEvenInACallThePocketRoom) {
  MakeDevices(4);
  // Both devices need the same room setting to meet. In this kind of room a first search has no
  // fallback, so the one that starts later can only come from the opponent's leaving.
  a().room.pot8Ball = true;
  b().room.pot8Ball = true;
  a().Start();
  Run(1.0);
  EXPECT_FALSE(a().MatchMaker().FallbackRunning());
  // b's wallet no longer covers the fee when the match is about to start: b leaves.
  b().Start();
  // The balance is lowered after Start, so b enters the search with enough chips and fails the
  // later check. It leaves without being charged and keeps its 50.
  b().Wallet().chips = 50;
  ASSERT_TRUE(RunUntil([&] { return b().MatchMaker().View().phase == Phase::Closed; }, 10.0)) << Dump();
  EXPECT_EQ(b().MatchMaker().View().toast, "You don't have enough coins");
  EXPECT_EQ(b().Wallet().chips, 50);
  ASSERT_TRUE(RunUntil([&] { return a().MatchMaker().FallbackRunning(); }, 10.0)) << Dump();
  // The fresh search ends with the computer; a's fee was charged once.
  ASSERT_TRUE(RunUntil([&] { return !a().started.empty(); }, 40.0)) << Dump();
  EXPECT_TRUE(a().started[0].againstComputer);
  // The abandoned pairing and the new search together cost a single fee.
  EXPECT_EQ(a().Wallet().charges, 1);
}

TEST_F(MatchMaking, FullBidRoomStakesAndChargesTheWholeBalance) {
  MakeDevices(5);
  for (OnlineDevice* d : {pa.get(), pb.get()}) {
    // Both rooms must match in id and cost. The fee comes from each player's own balance, 25,000
    // and 12,000, and not from the 10000 given here.
    d->room.id = 5;
    d->room.costDetails = {10000, 0.0, 3, true};
  }
  a().Wallet().chips = 25000;
  b().Wallet().chips = 12000;
  a().Start();
  EXPECT_EQ(a().MatchMaker().View().playerStake, "25,000");
  // Read before b starts, because both devices share this one configuration object.
  EXPECT_EQ(GameConfig::Instance().fullBidRoomEntryFee, 25000);
  Run(1.0);
  b().Start();
  ASSERT_TRUE(RunUntil([&] { return BothPlaying(); }, 30.0)) << Dump();
  EXPECT_EQ(a().Wallet().chips, 0);
  EXPECT_EQ(b().Wallet().chips, 0);
  EXPECT_EQ(a().MatchMaker().FeeCharged(), 25000);
  // Each device works out the pot from its own stake, three times the fee: 75,000 for 25,000 and
  // 36,000 for 12,000. In this room the two pages therefore show different pots for the same
  // match.
  EXPECT_EQ(a().MatchMaker().View().potText, "75,000");
  EXPECT_EQ(b().MatchMaker().View().potText, "36,000");
}

TEST_F(MatchMaking, TournamentMatchGoesStraightToTheCountdownAndChargesNothingHere) {
  MakeDevices(8);
  // The flag is set before Start, since it decides the frame, the room key and whether a fee is
  // taken.
  for (OnlineDevice* d : {pa.get(), pb.get()}) d->Match().isTournament = true;
  a().Start();
  EXPECT_EQ(a().MatchMaker().View().frame, "Rooms/bg-frame-room6");
  EXPECT_EQ(a().Connection().request.roomKey, "tm");
  Run(1.0);
  b().Start();
  ASSERT_TRUE(RunUntil([&] { return a().MatchMaker().View().phase == Phase::Countdown; }, 10.0)) << Dump();
  EXPECT_EQ(a().MatchMaker().View().potText, "0");
  ASSERT_TRUE(RunUntil([&] { return BothPlaying(); }, 30.0)) << Dump();
  EXPECT_EQ(a().Wallet().charges + b().Wallet().charges, 0);
}

TEST_F(MatchMaking, RematchMeetsInThePgRoomAndChargesTheFeeAgain) {
  StartMatch(6);
  // A copy is needed because currentRoomId changes when the rematch room is joined, and the new
  // name is built from the old one plus "pg".
  const std::string room = a().Connection().currentRoomId;
  a().Connection().QuitFromPause();
  ASSERT_TRUE(RunUntil([&] { return Over(); }, 10.0)) << Dump();
  // The presses come a second apart, so the first player has to wait. Both devices derive the same
  // room name from the match they shared and need no new code.
  a().Connection().PlayAgainPressed();
  Run(1.0);
  b().Connection().PlayAgainPressed();
  ASSERT_TRUE(RunUntil([&] { return !a().rematchRoom.empty() && !b().rematchRoom.empty(); }, 10.0)) << Dump();
  EXPECT_EQ(a().rematchRoom, room + "pg");
  EXPECT_EQ(b().rematchRoom, room + "pg");
  // Taken before the rematch begins. The list still holds the tables of the first match, so only
  // growth beyond this size proves that the new one is being played.
  const size_t before = a().turnTables.size();
  EXPECT_EQ(a().MatchMaker().View().statusText, "Waiting for rematch");
  ASSERT_TRUE(RunUntil([&] { return a().started.size() == 2 && b().started.size() == 2; }, 40.0)) << Dump();
  ASSERT_TRUE(RunUntil([&] { return a().turnTables.size() > before && b().turnTables.size() > before; }, 30.0));
  EXPECT_EQ(a().Connection().currentRoomId, room + "pg");
  EXPECT_EQ(b().Connection().currentRoomId, room + "pg");
  // The flag must be down once the rematch runs, or a later search could be taken for another
  // rematch.
  EXPECT_FALSE(a().MatchMaker().flags.loadForPlayAgain);
  for (OnlineDevice* d : {pa.get(), pb.get()}) {
    // One charge for the first match and one for the rematch. Index 1 below is the second start,
    // which must again be against the person and not the computer.
    EXPECT_EQ(d->Wallet().charges, 2) << d->Name();
    EXPECT_FALSE(d->started[1].againstComputer);
  }
}

}  // namespace
}  // namespace orv
