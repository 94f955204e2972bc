#include "game/match/MatchBindings.h"

#include "game/economy/CueStatsManager.h"
#include "game/match/GameManager.h"

namespace orv {

AimGuideRules GuideRulesOf(const GameManager& gm) {
  AimGuideRules r;
  r.player = gm.CurrentTurn();
  r.groups = {gm.GetBallType(Players::PlayerOne), gm.GetBallType(Players::PlayerTwo)};
  r.onEight = r.player != Players::None && gm.AllowedToPot8Ball(r.player);
  r.tutorial = gm.isTutorialOn;
  // Online (against a person or the computer) the turn of the other side is watched in grey.
  r.watching = gm.GameMode == GameModes::PlayOnline && r.player != Players::None && r.player != gm.LocalPlayer();
  return r;
}

bool GameManagerStickMatch::IsPaused() const { return gm_.isPaused; }
bool GameManagerStickMatch::IsGameOver() const { return gm_.isGameover; }
bool GameManagerStickMatch::Call8BallPot() const { return gm_.call8BallPot; }
void GameManagerStickMatch::SetSelectedPocket(int index) {
  gm_.SetSelectedPocket(index);
  gm_.call8BallPot = false;
}
GameModes GameManagerStickMatch::GetGameMode() const { return gm_.GameMode; }
bool GameManagerStickMatch::IsAIEnabled() const { return gm_.AIEnabled; }
Players GameManagerStickMatch::CurrentTurn() const { return gm_.CurrentTurn(); }
bool GameManagerStickMatch::IsBreak() const { return gm_.isBreak; }

GameManagerGuideContext::GameManagerGuideContext(GameManager& gm, std::function<bool()> shotRunning,
                                                 std::function<float()> aimValue)
    : gm_(gm), shotRunning_(std::move(shotRunning)), aimValue_(std::move(aimValue)) {
  disposeHandle_ = gm_.OnDispose.Subscribe([] { RayManager::ForceRecompute(); });
}

GameManagerGuideContext::~GameManagerGuideContext() { gm_.OnDispose.Unsubscribe(disposeHandle_); }

int MatchCueLookSource::LocalCueMaterialId() const { return CueStatsManager::Instance().CurrentCueMaterialId(); }
Players MatchCueLookSource::CurrentTurn() const { return gm_.CurrentTurn(); }

}  // namespace orv
