/*
 * Copies the finished match into a plain record for the accounting: match-wide facts first, then
 * one entry per player, so the result no longer depends on the profiles.
 */
#include "game/match/MatchOutcomeFrom.h"

#include "game/match/GameManager.h"

namespace orv {
namespace {
MatchPlayerRecord RecordOf(const PlayerProfile* p) {
  MatchPlayerRecord r;
  // A missing profile yields a default record instead of failing.
  if (!p) return r;
  r.score = p->Score();
  r.solidsPotted = p->NumOfSolidBallPocketed();
  r.stripesPotted = p->NumOfStripeBallPocketed();
  r.ballType = p->PlayerBallType;
  r.pocketedBalls = p->BallsPocketed();
  r.pocketed8Ball = p->NumOfBlackBallPocketed() > 0;
  return r;
}
}  // namespace

MatchOutcome MatchOutcomeFrom(const GameManager& game, Players localPlayer) {
  MatchOutcome m;
  m.localPlayer = localPlayer;
  m.gameMode = game.GameMode;
  m.isTournament = game.isTournament;
  m.tournamentId = game.TournamentId;
  m.tournamentLB = game.tournamentLB;
  m.spinCount = game.spinCount;
  // Index 0 is PlayerOne and index 1 PlayerTwo, whichever of them is localPlayer.
  m.players[0] = RecordOf(game.GetPlayerProfileForPlayer(Players::PlayerOne));
  m.players[1] = RecordOf(game.GetPlayerProfileForPlayer(Players::PlayerTwo));
  return m;
}

}  // namespace orv
