/*
 * Lets the aim guide and the cue's look read the match controller. The rule facts are gathered
 * anew on each request, so a change of turn shows at the next one, and disposing of the match
 * makes the ray manager recompute.
 */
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

GameManagerGuideContext::GameManagerGuideContext(GameManager& gm, std::function<bool()> shotRunning,
                                                 std::function<float()> aimValue)
    : gm_(gm), shotRunning_(std::move(shotRunning)), aimValue_(std::move(aimValue)) {
  disposeHandle_ = gm_.OnDispose.Subscribe([] { RayManager::ForceRecompute(); });
}

// Uses gm_ to unsubscribe, so the match controller must outlive this context.
GameManagerGuideContext::~GameManagerGuideContext() { gm_.OnDispose.Unsubscribe(disposeHandle_); }

int MatchCueLookSource::LocalCueMaterialId() const { return CueStatsManager::Instance().CurrentCueMaterialId(); }
Players MatchCueLookSource::CurrentTurn() const { return gm_.CurrentTurn(); }

}  // namespace orv
