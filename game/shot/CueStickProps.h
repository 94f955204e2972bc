#pragma once
#include "game/core/CallbackList.h"
#include "game/core/Enums.h"

namespace orv {

// Where the cue's look comes from: the local cue, the opponent's, and whose turn it is.
class ICueLookSource {
 public:
  virtual ~ICueLookSource() = default;
  // Material id of the local player's current cue.
  virtual int LocalCueMaterialId() const = 0;
  // Material id the opponent sent with the turn begin.
  virtual int OpponentCueMaterialId() const = 0;
  // The match controller's turn (after a turn end, the player now on turn).
  virtual Players CurrentTurn() const = 0;
  // Online: the room's turn is this device's player.
  virtual bool IsLocalPlayersOnlineTurn() const = 0;
};

// Which of the cue looks the stick shows: the local player's cue, the computer's default cue
// (look 0) on its turns, the opponent's cue on their online turns. A look is an index into the
// window's table of cue meshes.
class CueStickProps {
 public:
  // lookCount looks are known (look 0 the default cue).
  CueStickProps(int lookCount, ICueLookSource& source);
  ~CueStickProps();
  CueStickProps(const CueStickProps&) = delete;
  CueStickProps& operator=(const CueStickProps&) = delete;

  // Follows the cue collection's change; turnEndAction only against the computer, turnBegin only
  // online against a person (either may be null). Unsubscribed when destroyed.
  void Subscribe(CallbackList<>* cueStickChanged, CallbackList<Players>* turnEndAction, CallbackList<>* turnBegin);

  // The stick and its shadow take look matId; an unknown id shows the default cue.
  void ChangeMaterial(int matId);
  // The local player's current cue.
  void OnCueStickChanged();
  // Against the computer: the default cue while the computer is on turn, else the player's.
  void OnTurnEnd(Players player);
  // Online against a person: the cue of whoever is now on turn.
  void OnTurnBegin();

  int CurrentLook() const { return look_; }

 private:
  int lookCount_;
  ICueLookSource& source_;
  int look_ = 0;
  CallbackList<>* cueChanged_ = nullptr;
  CallbackList<Players>* turnEnd_ = nullptr;
  CallbackList<>* turnBegin_ = nullptr;
  CallbackList<>::Handle cueChangedHandle_ = 0, turnEndHandle_ = 0, turnBeginHandle_ = 0;
};

}  // namespace orv
