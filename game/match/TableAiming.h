#pragma once
#include <functional>

#include "game/match/MatchBindings.h"
#include "game/shot/HandSprite.h"
#include "game/shot/IMatchFlow.h"
#include "game/shot/IStickNetwork.h"
#include "game/shot/RayManager.h"
#include "game/shot/StickBehaviour.h"

namespace orv {

class CueController;
class GameManager;
class TableWorld;

// The aiming side of one table scene: the cue stick's input, the aim guide and the hand marker,
// linked to the table's stroke component (whose view this is) and to the match controller.
class TableAiming final : public IShotView {
 public:
  // aimValue gives the local player's cue aim value A (metres); unset reads CueStatsManager's.
  // clock, pointer and camera default to the engine's.
  TableAiming(TableWorld& world, GameManager& gm, IStickNetwork* network = nullptr,
              std::function<float()> aimValue = {}, IClock* clock = nullptr, IPointer* pointer = nullptr,
              ICamera* camera = nullptr);
  ~TableAiming() override;
  TableAiming(const TableAiming&) = delete;
  TableAiming& operator=(const TableAiming&) = delete;

  // Per frame, after the user interface: the stick's input, then the guide.
  void Update();

  // The stroke component's view: the stick and its shadow, the guide lines and the ghost ball.
  void SetStickVisible(bool visible) override;
  void SetGuideVisible(bool visible) override;
  void ForceGuideRecompute() override { RayManager::ForceRecompute(); }

  GameManagerGuideContext guideContext;
  StickBehaviour stick;
  RayManager guide;
  HandSprite hand;
  Transform stickShadow;

 private:
  CueController& cue_;
  CallbackList<float>::Handle releaseHandle_;
  Vector3 lastPivot_;
};

}  // namespace orv
