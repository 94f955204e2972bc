// The stick's look in an online match against a person: the cue the opponent sent, whenever it
// arrives, and the local cue on this device's turns.
#include <gtest/gtest.h>

#include "game/economy/CueStatsManager.h"
#include "game/match/GameManager.h"
#include "game/match/MatchBindings.h"
#include "game/online/OpponentCueLook.h"
#include "game/online/TandemConnection.h"
#include "game/shot/CueStickProps.h"
#include "host/headless/LoopbackRealtime.h"
#include "host/headless/ManualClock.h"
#include "tests/online/OnlineMatchFixture.h"

namespace orv {
namespace {

class OpponentCueFixture : public ::testing::Test {
 protected:
  OpponentCueFixture() : scheduler(clock), me(hub.NewClient()), other(hub.NewClient()), tandem(*me, gm, scheduler, screens) {
    gm.GameMode = GameModes::PlayOnline;
    gm.Init();
    me->Connect({});
    other->Connect({});
    me->CreateRoom("r1", tandem.MakeRoomOptions(false));
    other->JoinRoom("r1");
    Pump();
    tandem.gameLogic.myPlayerNumber = Players::PlayerOne;
  }
  void Pump() {
    for (int i = 0; i < 3; ++i) {
      me->Service();
      other->Service();
    }
  }
  void OpponentSendsCue(int32_t materialId) {
    other->RaiseEvent(static_cast<uint8_t>(MultiplayerEventCodes::SendCueStickInUse), EncodeEventContent(materialId));
    Pump();
  }
  void TurnOf(Players p) {
    tandem.TurnManager().SetTurn(p);
    Pump();
    tandem.OnTurnBeginAction.Raise();
  }

  test::CapturedLog log;
  ManualClock clock;
  Scheduler scheduler;
  LoopbackRealtimeHub hub;
  std::unique_ptr<LoopbackRealtimeClient> me, other;
  GameManager gm;
  ITandemScreens screens;
  TandemConnection tandem;
  MatchCueLookSource source{gm};
  CueStickProps props{64, source};
};

TEST_F(OpponentCueFixture, TheOpponentsCueShowsOnTheirTurnsEvenWhenItArrivesLate) {
  const int local = CueStatsManager::Instance().CurrentCueMaterialId();
  {
    OpponentCueLook look(tandem, source, props);
    TurnOf(Players::PlayerTwo);
    EXPECT_EQ(props.CurrentLook(), 0);  // nothing sent yet: the default cue
    OpponentSendsCue(7);                // after their turn began
    EXPECT_EQ(props.CurrentLook(), 7);
    TurnOf(Players::PlayerOne);
    EXPECT_EQ(props.CurrentLook(), local);
    OpponentSendsCue(9);  // sent with their turn begin; ours stays on screen
    EXPECT_EQ(props.CurrentLook(), local);
    TurnOf(Players::PlayerTwo);
    EXPECT_EQ(props.CurrentLook(), 9);
  }
  // Unhooked with the scene: a late message changes nothing.
  OpponentSendsCue(3);
  EXPECT_EQ(props.CurrentLook(), 9);
  EXPECT_EQ(source.OpponentCueMaterialId(), 0);
}

}  // namespace
}  // namespace orv
