/*
 * Checks which cue look is shown as the turn passes and as cues change. The props read the source
 * again when a subscribed list is raised, so a test sets the source first and raises the list
 * after. Lists that a mode does not need are passed as null.
 */
#include <gtest/gtest.h>

#include "game/shot/CueStickProps.h"

namespace orv {
namespace {

struct FakeLookSource : ICueLookSource {
  int LocalCueMaterialId() const override { return local; }
  int OpponentCueMaterialId() const override { return opponent; }
  Players CurrentTurn() const override { return turn; }
  bool IsLocalPlayersOnlineTurn() const override { return localOnlineTurn; }
  int local = 3, opponent = 5;
  Players turn = Players::PlayerOne;
  bool localOnlineTurn = true;
};

TEST(CueStickProps, AgainstTheComputerItsTurnsShowTheDefaultCue) {
  FakeLookSource src;
  CallbackList<> cueChanged;
  CallbackList<Players> turnEnd;
  // With eight looks the valid ids are 0 to 7, and look 0 is the default cue.
  CueStickProps props(8, src);
  props.Subscribe(&cueChanged, &turnEnd, nullptr);
  EXPECT_EQ(props.CurrentLook(), 3);
  src.turn = Players::PlayerTwo;
  // The argument is the player whose turn has ended; the look follows the source's current turn,
  // here player two.
  turnEnd.Raise(Players::PlayerOne);
  EXPECT_EQ(props.CurrentLook(), 0);
  src.turn = Players::PlayerOne;
  turnEnd.Raise(Players::PlayerTwo);
  EXPECT_EQ(props.CurrentLook(), 3);
  // A new cue chosen during the match shows at once.
  src.local = 6;
  cueChanged.Raise();
  EXPECT_EQ(props.CurrentLook(), 6);
}

TEST(CueStickProps, OnlineShowsTheCueOfWhoeverIsOnTurn) {
  FakeLookSource src;
  CallbackList<> turnBegin;
  {
    CueStickProps props(8, src);
    props.Subscribe(nullptr, nullptr, &turnBegin);
    src.localOnlineTurn = false;
    turnBegin.Raise();
    EXPECT_EQ(props.CurrentLook(), 5);
    // An id the opponent sent that no look has falls back to the default cue.
    src.opponent = 42;
    turnBegin.Raise();
    EXPECT_EQ(props.CurrentLook(), 0);
    src.opponent = -1;
    turnBegin.Raise();
    EXPECT_EQ(props.CurrentLook(), 0);
    src.localOnlineTurn = true;
    turnBegin.Raise();
    EXPECT_EQ(props.CurrentLook(), 3);
  }
  // The props drop their subscription when destroyed, so the list cannot call a dead object.
  EXPECT_EQ(turnBegin.Count(), 0u);
}

}  // namespace
}  // namespace orv
