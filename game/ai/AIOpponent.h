#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/ai/AIInput.h"
#include "game/ai/AIMatchLinks.h"
#include "game/core/Random.h"

namespace orv {

class BallManager;
class GameManager;
class RayManager;

// The computer opponent of one table scene, wired to the live match controller and aim guide.
// The table scene creates it only in computer matches and calls Update once per frame.
class AIOpponent {
 public:
  struct Services {
    IClock* clock = nullptr;        // the loop's clock (required for the turn's waits)
    IHttpClient* http = nullptr;    // connectivity check; none: always connected
    IAIOnline* online = nullptr;    // status line and forfeit; none: not shown
    uint64_t seed = 0;              // seed of the computer's random choices
    std::string pingUrl = DEFAULT_PING_URL;
  };

  AIOpponent(GameManager& gameManager, RayManager& rayManager, BallManager& table, Transform& cueParent,
             const std::array<Vector3, 6>& passage, const Services& services);

  // Per-frame update of the computer.
  void Update() { input_->Update(); }
  AIInput& Input() { return *input_; }

 private:
  GameManagerForAI match_;
  RayManagerForAI guide_;
  SeededRandom random_;
  std::unique_ptr<AIInput> input_;
};

}  // namespace orv
