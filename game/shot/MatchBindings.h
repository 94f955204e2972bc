#pragma once
#include <functional>

#include "game/core/CallbackList.h"
#include "game/shot/AimGuide.h"
#include "game/shot/IStickMatch.h"
#include "game/shot/RayManager.h"

namespace orv {

class GameManager;

// The guide's rule facts for the player on turn, read from the match controller.
AimGuideRules GuideRulesOf(const GameManager& gm);

// The cue stick's view of the match controller.
class GameManagerStickMatch final : public IStickMatch {
 public:
  explicit GameManagerStickMatch(GameManager& gm) : gm_(gm) {}
  bool IsPaused() const override;
  bool IsGameOver() const override;
  bool Call8BallPot() const override;
  void SetSelectedPocket(int index) override;
  GameModes GetGameMode() const override;
  bool IsAIEnabled() const override;
  Players CurrentTurn() const override;
  bool IsBreak() const override;

 private:
  GameManager& gm_;
};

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

}  // namespace orv
