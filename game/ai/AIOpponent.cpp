/*
 * Wires the computer's turn logic to one table: match_, guide_ and random_ wrap what the scene
 * passes in, and the input logic receives pointers to them.
 */
#include "game/ai/AIOpponent.h"

#include "game/table/BallManager.h"

namespace orv {

AIOpponent::AIOpponent(GameManager& gameManager, RayManager& rayManager, BallManager& table, Transform& cueParent,
                       const std::array<Vector3, 6>& passage, const Services& services)
    : match_(gameManager), guide_(rayManager), random_(services.seed) {
  AIInputDeps deps;
  deps.balls = &table.balls;
  deps.cueParent = &cueParent;
  deps.passage = passage;
  deps.match = &match_;
  deps.rayManager = &guide_;
  deps.online = services.online;
  deps.clock = services.clock;
  deps.random = &random_;
  deps.http = services.http;
  deps.pingUrl = services.pingUrl;
  // input_ is declared last, so it is destroyed before the members it was given pointers to.
  input_ = std::make_unique<AIInput>(std::move(deps));
}

}  // namespace orv
