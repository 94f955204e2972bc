#include "game/match/TableAiming.h"

#include "game/economy/CueStatsManager.h"
#include "game/match/GameManager.h"
#include "game/shot/CueController.h"
#include "game/shot/TableWorld.h"

namespace orv {
namespace {
std::function<float()> OrCurrentCueAim(std::function<float()> aimValue) {
  if (aimValue) return aimValue;
  return [] { return CueStatsManager::Instance().CurrentCueAim(); };
}
}  // namespace

TableAiming::TableAiming(TableWorld& world, GameManager& gm, IStickNetwork* network, std::function<float()> aimValue,
                         IClock* clock, IPointer* pointer, ICamera* camera)
    : guideContext(gm, [&cue = world.cue] { return cue.resetDue; }, OrCurrentCueAim(std::move(aimValue))),
      stick(world.cue.cueParent, world.table, gm, network, clock, pointer, camera),
      guide(world.table, world.cue.cueParent, guideContext),
      hand(world.table.CueBall()),
      cue_(world.cue) {
  cue_.SetView(this);
  stick.onMoveCueBall = [this](bool enable) { cue_.OnMoveCueBall(enable); };
  releaseHandle_ = stick.OnShotRelease.Subscribe([this](float power) { cue_.OnShotRelease(power); });
  hand.Subscribe(gm.OnMoveCueBallByHand, gm.OnDisableMoveCueBallByHand);
}

TableAiming::~TableAiming() {
  stick.OnShotRelease.Unsubscribe(releaseHandle_);
  cue_.SetView(nullptr);
}

void TableAiming::Update() {
  stick.Update();
  // The pivot follows a placed cue ball only at the next fixed step, after the guide has used the
  // put-down's recompute: a pivot that moved without a turn must be worked out again.
  if (!(cue_.cueParent.position == lastPivot_)) {
    lastPivot_ = cue_.cueParent.position;
    RayManager::ForceRecompute();
  }
  guide.Update();
}

void TableAiming::SetStickVisible(bool visible) {
  stick.stick.visible = visible;
  stickShadow.visible = visible;
}

void TableAiming::SetGuideVisible(bool visible) {
  guide.linesVisible = visible;
  guide.virtualBall.visible = visible;
}

}  // namespace orv
