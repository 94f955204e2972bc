#pragma once
#include <cstdint>
#include <vector>

#include "game/core/Enums.h"
#include "game/platform/FixedStep.h"
#include "game/table/Ball.h"
#include "game/table/Pockets.h"
#include "game/table/StepInput.h"
#include "game/table/TableSounds.h"

namespace orv {

class IMatchReports;
struct TableLayout;

// One ball of a table set-up: where it stands and its physical values.
struct BallSetup {
  Vector3 position;
  float mass = DEFAULT_BALL_MASS;
  float radius = DEFAULT_BALL_RADIUS;
  float friction = DEFAULT_FRICTION;
  float energyLossAtCushion = DEFAULT_ENERGY_LOSS_AT_CUSHION;
};

// The table's ball list. Invariant: the ball at position i has id i; the first is the cue ball.
class BallManager {
 public:
  // Builds the list in id order from one set-up per ball (index = id), with the shipped pockets.
  explicit BallManager(const std::vector<BallSetup>& setups, IMatchReports* reports = nullptr);
  // Builds the list and the pockets of a layout.
  explicit BallManager(const TableLayout& layout, IMatchReports* reports = nullptr);
  ~BallManager();
  BallManager(const BallManager&) = delete;
  BallManager& operator=(const BallManager&) = delete;

  // The table most recently created, or nullptr. Nothing of the table's own step reads it.
  static BallManager* Instance();

  std::vector<Ball> balls;
  Pockets pockets;
  // The sounds the balls, the pockets and the stroke asked for; the host drains and plays them.
  TableSoundQueue sounds;
  // What the table's step was last given (StepTable sets it before the balls' steps read it).
  StepInput stepInput;

  // The overlap pass's memory of each ball at the end of its last pass: resting there and not
  // pushed in it. Two balls that are both still so need no new test (their answer is the same).
  struct RestMemo {
    Vector3 position;
    bool settled = false;
  };
  std::vector<RestMemo> restMemo;

  // A float copy of every ball's centre and of how far its one-step prediction can carry it,
  // laid out so that the contact prediction tests four balls at a time. It is kept only while
  // StepTable steps the balls (live): filled as that loop starts and renewed at the end of every
  // moving ball's step and for both balls of a contact, the only places in that loop where a
  // ball's position or velocity changes (a resting ball's step leaves its position, and its speed
  // only drops to zero, so the copy still bounds it). Outside that loop the prediction reads the
  // balls themselves.
  static constexpr float LANE_MOVED_PER_SPEED = FIXED_STEP * 1.0001f;
  struct Lanes {
    static constexpr size_t CAPACITY = 56;  // every BallId, rounded up to a multiple of eight
    alignas(16) float x[CAPACITY] = {};
    alignas(16) float y[CAPACITY] = {};
    alignas(16) float z[CAPACITY] = {};
    alignas(16) float moved[CAPACITY] = {};  // |v| dt (1 + 1e-4), above the move of its prediction
    bool live = false;
  };
  Lanes lanes;
  // Copies ball i into the lanes.
  void CopyToLanes(size_t i) {
    if (i >= Lanes::CAPACITY) return;
    const Ball& b = balls[i];
    lanes.x[i] = b.ball.position.x;
    lanes.y[i] = b.ball.position.y;
    lanes.z[i] = b.ball.position.z;
    lanes.moved[i] = b.velocity.Magnitude() * LANE_MOVED_PER_SPEED;
  }

  // The turns that the balls' steps queue while the lanes are live, in the order queued: turn k
  // is ball[k] by rates (x[k], y[k], z[k]); queued has bit i set while ball i has one waiting.
  // They are applied together at the end of the table's ball loop.
  struct Turns {
    alignas(16) float x[Lanes::CAPACITY] = {};
    alignas(16) float y[Lanes::CAPACITY] = {};
    alignas(16) float z[Lanes::CAPACITY] = {};
    uint8_t ball[Lanes::CAPACITY] = {};
    size_t count = 0;
    uint64_t queued = 0;
  };
  Turns turns;

  Ball& operator[](BallId id) { return balls[static_cast<size_t>(id)]; }
  const Ball& operator[](BallId id) const { return balls[static_cast<size_t>(id)]; }
  Ball& CueBall() { return balls.front(); }

  IMatchReports* Reports() const { return reports_; }
  void SetReports(IMatchReports* reports) { reports_ = reports; }
  // The match controller's break flag; false without a controller.
  bool IsBreak() const;

  // HardResetBalls on every ball in list order.
  void ReRack();
  // The pot report: tells the match controller the ball and its pocket zone, marks it pocketed.
  void DestroyBall(Ball& ball);

 private:
  void Build(const std::vector<BallSetup>& setups);
  IMatchReports* reports_ = nullptr;
};

}  // namespace orv
