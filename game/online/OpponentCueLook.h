#pragma once
#include "game/core/CallbackList.h"

namespace orv {

class CueStickProps;
class MatchCueLookSource;
class TandemConnection;

// The cue look in an online match against a person: the opponent's cue is the one their
// SendCueStickInUse named, the stick shows whoever is on turn by the room's turn, and it changes
// at each turn's start and again when the opponent's cue arrives (which may be after that start).
// Lives with the table scene; unhooks itself when destroyed.
class OpponentCueLook {
 public:
  OpponentCueLook(TandemConnection& tandem, MatchCueLookSource& source, CueStickProps& props);
  ~OpponentCueLook();
  OpponentCueLook(const OpponentCueLook&) = delete;
  OpponentCueLook& operator=(const OpponentCueLook&) = delete;

 private:
  TandemConnection& tandem_;
  MatchCueLookSource& source_;
  CallbackList<>::Handle turnBegin_ = 0, cueArrived_ = 0;
};

}  // namespace orv
