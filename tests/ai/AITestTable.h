#pragma once
// A small table for the computer's tests: sixteen balls, all off the table until placed, pocket
// target points at exact binary positions, and fakes of the match, guide, online layer and clock.
#include <array>
#include <string>
#include <vector>

#include "game/ai/AIInput.h"
#include "game/ai/AIRuleFacts.h"
#include "game/core/Quaternion.h"
#include "game/core/Random.h"
#include "game/platform/Engine.h"
#include "game/table/Ball.h"
#include "host/headless/ManualClock.h"

namespace orv::aitest {

constexpr float R = DEFAULT_BALL_RADIUS;

// Pocket target points, PocketId order One..Six.
inline std::array<Vector3, 6> TestPassage() {
  return {Vector3{-0.5f, 0.0f, 1.0f}, Vector3{-0.5f, 0.0f, -1.0f}, Vector3{0.5f, 0.0f, -1.0f},
          Vector3{0.5f, 0.0f, 1.0f},  Vector3{0.625f, 0.0f, 0.0f}, Vector3{-0.625f, 0.0f, 0.0f}};
}

using FakeMatch = AIRuleFactsMatch;


class FakeGuide : public IAIGuide {
 public:
  BallId predicted = BallId::Ball1;
  float fullness = 1.0f;
  int reads = 0;
  BallId PredictedBallId() override { return predicted; }
  float Axis2Normalized() override {
    ++reads;
    return fullness;
  }
};

class FakeOnline : public IAIOnline {
 public:
  int reconnectingShown = 0, cleared = 0, forfeits = 0;
  void ShowReconnecting() override { ++reconnectingShown; }
  void ClearStatus() override { ++cleared; }
  void SuicideWithAI() override { ++forfeits; }
};


// Sixteen balls in id order, all potted (off the table) until placed.
struct TestTable {
  std::vector<Ball> balls;
  Transform cueParent;
  FakeMatch match;
  FakeGuide guide;
  FakeOnline online;
  ManualClock clock;
  SeededRandom random{7};

  TestTable() : balls(16) {
    for (size_t i = 0; i < balls.size(); ++i) {
      balls[i].id = ToBallId(static_cast<int>(i));
      balls[i].pocketed = i != 0;
    }
  }
  void Place(int id, float x, float z) {
    Ball& b = balls[static_cast<size_t>(id)];
    b.ball.position = {x, 0.0f, z};
    b.pocketed = false;
    if (id == 0) cueParent.position = b.ball.position;
  }
  void Aim(float yaw) { cueParent.rotation = Quaternion::FromYaw(yaw); }
  AIInputDeps Deps(IHttpClient* http = nullptr) {
    AIInputDeps d;
    d.balls = &balls;
    d.cueParent = &cueParent;
    d.passage = TestPassage();
    d.match = &match;
    d.rayManager = &guide;
    d.online = &online;
    d.clock = &clock;
    d.random = &random;
    d.http = http;
    return d;
  }
};

}  // namespace orv::aitest
