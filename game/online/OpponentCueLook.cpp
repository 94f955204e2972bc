/*
 * Connects an online match to the cue display: it gives the look source two queries answered from
 * the live connection, and refreshes the props on turn starts and cue arrivals.
 */
#include "game/online/OpponentCueLook.h"

#include "game/match/MatchBindings.h"
#include "game/online/TandemConnection.h"
#include "game/shot/CueStickProps.h"

namespace orv {

OpponentCueLook::OpponentCueLook(TandemConnection& tandem, MatchCueLookSource& source, CueStickProps& props)
    : tandem_(tandem), source_(source) {
  source_.opponentMaterialId = [&tandem] {
    const auto& details = tandem.TurnManager().opponentDetails;
    return details ? details->cueStickId : 0;
  };
  source_.isLocalOnlineTurn = [&tandem] { return tandem.TurnManager().GetCurrentTurn() == tandem.gameLogic.myPlayerNumber; };
  turnBegin_ = tandem_.OnTurnBeginAction.Subscribe([&props] { props.OnTurnBegin(); });
  cueArrived_ = tandem_.OnOpponentCueStick.Subscribe([&props] { props.OnTurnBegin(); });
}

OpponentCueLook::~OpponentCueLook() {
  tandem_.OnTurnBeginAction.Unsubscribe(turnBegin_);
  tandem_.OnOpponentCueStick.Unsubscribe(cueArrived_);
  // The queries hold a reference to the connection, and a source that outlived it would call into
  // a dead object.
  source_.opponentMaterialId = {};
  source_.isLocalOnlineTurn = {};
}

}  // namespace orv
