/*
 * Turns cue, turn-end and turn-begin notifications into one look index. Each handler asks the
 * source which cue applies and passes its id through ChangeMaterial, which keeps look_ within
 * 0..lookCount_ - 1. The callbacks capture this, so the destructor removes them, and the lists
 * given to Subscribe must outlive this object.
 */
#include "game/shot/CueStickProps.h"

#include "game/platform/Log.h"

namespace orv {

// A count below 1 becomes 1, so look 0 is always a valid fallback for ChangeMaterial.
CueStickProps::CueStickProps(int lookCount, ICueLookSource& source)
    : lookCount_(lookCount > 0 ? lookCount : 1), source_(source) {
  ChangeMaterial(source_.LocalCueMaterialId());
}

CueStickProps::~CueStickProps() {
  if (cueChanged_) cueChanged_->Unsubscribe(cueChangedHandle_);
  if (turnEnd_) turnEnd_->Unsubscribe(turnEndHandle_);
  if (turnBegin_) turnBegin_->Unsubscribe(turnBeginHandle_);
}

void CueStickProps::Subscribe(CallbackList<>* cueStickChanged, CallbackList<Players>* turnEndAction,
                              CallbackList<>* turnBegin) {
  if (cueStickChanged) {
    cueChanged_ = cueStickChanged;
    cueChangedHandle_ = cueChanged_->Subscribe([this] { OnCueStickChanged(); });
  }
  if (turnEndAction) {
    turnEnd_ = turnEndAction;
    turnEndHandle_ = turnEnd_->Subscribe([this](Players p) { OnTurnEnd(p); });
  }
  if (turnBegin) {
    turnBegin_ = turnBegin;
    turnBeginHandle_ = turnBegin_->Subscribe([this] { OnTurnBegin(); });
  }
}

void CueStickProps::ChangeMaterial(int matId) {
  if (matId < 0 || matId >= lookCount_) {
    // The opponent's id comes over the network: an unknown one must not pick a missing mesh.
    Log().Error("CueStickProps: unknown cue look, showing the default cue");
    matId = 0;
  }
  look_ = matId;
}

void CueStickProps::OnCueStickChanged() { ChangeMaterial(source_.LocalCueMaterialId()); }

void CueStickProps::OnTurnEnd(Players) {
  // The turn is asked of the source, not taken from the argument: after a turn end CurrentTurn
  // already names the next player.
  ChangeMaterial(source_.CurrentTurn() == Players::PlayerOne ? source_.LocalCueMaterialId() : 0);
}

void CueStickProps::OnTurnBegin() {
  ChangeMaterial(source_.IsLocalPlayersOnlineTurn() ? source_.LocalCueMaterialId() : source_.OpponentCueMaterialId());
}

}  // namespace orv
