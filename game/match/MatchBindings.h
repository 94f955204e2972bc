#pragma once
#include <functional>

#include "game/core/CallbackList.h"
#include "game/shot/AimGuide.h"
#include "game/shot/CueStickProps.h"
#include "game/shot/IStickMatch.h"
#include "game/shot/RayManager.h"

namespace orv {

class GameManager;

// The guide's rule facts for the player on turn, read from the match controller.
AimGuideRules GuideRulesOf(const GameManager& gm);

// The guide's context in a match: rule facts from the match controller, whether a shot runs and
// the aim value from the stroke side. Forgets the guide's last rotation when the match is disposed.
class GameManagerGuideContext final : public IAimGuideContext {
 public:
  GameManagerGuideContext(GameManager& gm, std::function<bool()> shotRunning, std::function<float()> aimValue);
  ~GameManagerGuideContext() override;
  GameManagerGuideContext(const GameManagerGuideContext&) = delete;
  GameManagerGuideContext& operator=(const GameManagerGuideContext&) = delete;

  bool ShotRunning() const override { return shotRunning_ && shotRunning_(); }
  float AimValue() const override { return aimValue_ ? aimValue_() : 0.0f; }
  AimGuideRules Rules() const override { return GuideRulesOf(gm_); }

 private:
  GameManager& gm_;
  std::function<bool()> shotRunning_;
  std::function<float()> aimValue_;
  CallbackList<>::Handle disposeHandle_;
};

// The cue's look in a match: the local cue from CueStatsManager, the turn from the match
// controller; the online layer fills in the opponent's cue and the room's turn.
class MatchCueLookSource final : public ICueLookSource {
 public:
  explicit MatchCueLookSource(const GameManager& gm) : gm_(gm) {}
  int LocalCueMaterialId() const override;
  int OpponentCueMaterialId() const override { return opponentMaterialId ? opponentMaterialId() : 0; }
  Players CurrentTurn() const override;
  bool IsLocalPlayersOnlineTurn() const override { return !isLocalOnlineTurn || isLocalOnlineTurn(); }

  std::function<int()> opponentMaterialId;   // sent with each turn begin (SendCueStickInUse)
  std::function<bool()> isLocalOnlineTurn;   // MultiplayerTurnManager's turn is this device's

 private:
  const GameManager& gm_;
};

}  // namespace orv
