#pragma once
#include <array>
#include <optional>
#include <vector>

#include "game/ai/AIDependencies.h"
#include "game/ai/AIMapCorner.h"
#include "game/core/CallbackList.h"
#include "game/platform/Http.h"

namespace orv {

// The computer opponent: finds a shot by plain geometry over the ball positions, turns the cue to
// it at a person's pace and strikes through the shared input state. It always plays PlayerTwo.
// Everything runs in the main loop: Update once per frame, the turn starts from the match
// controller's turn-end callback, HTTP completions arrive on the loop.
class AIInput {
 public:
  // Where the computer's turn stands.
  enum class Phase { Idle, Thinking, WaitingForConnection, Searching, Rotating, Pausing };

  static constexpr int POCKET_COUNT = 6;
  static constexpr int MAX_LEVEL = 4;
  static constexpr float THINK_SECONDS = 2.0f;      // wait before the search
  static constexpr float FORFEIT_SECONDS = 20.0f;   // offline this long in a turn: the person forfeits
  static constexpr float PING_INTERVAL = 2.0f;      // seconds between connectivity checks
  static constexpr float ROTATE_MIN = 1.0f, ROTATE_MAX = 2.0f;  // seconds of cue rotation
  static constexpr float PAUSE_MIN = 1.0f, PAUSE_MAX = 4.0f;    // seconds before the stroke
  static constexpr float RANDOM_TURN_MIN = 10.0f, RANDOM_TURN_MAX = 20.0f;  // degrees at level 4
  static constexpr float BANK_POWER = 0.8f;
  static constexpr float THIN_CUT = 0.2f;             // fullness below this is a thin cut
  static constexpr float SECOND_CHOICE_DISTANCE = 0.3f;  // metres from the pocket point

  // Subscribes to the turn-end callback and starts the connectivity check. Throws
  // std::invalid_argument when a required dependency is missing.
  explicit AIInput(AIInputDeps deps);
  // Unsubscribes and stops the check.
  ~AIInput();
  AIInput(const AIInput&) = delete;
  AIInput& operator=(const AIInput&) = delete;

  // --- search state ---
  std::array<AIMapCorners, POCKET_COUNT> aiMapCorners;
  std::vector<AIMapCorner> passedAiMaps;
  std::optional<AIMapCorner> shortestDistanceMap;
  int level = 0;
  bool predict = false;
  bool rebuild = false;

  // --- turn state ---
  bool notConnectedToServer = false;
  float reconnectTime = 0.0f;  // seconds waited for the connection in this turn
  // Every wait and the cue rotation finish at once (the headless tool); random draws still happen.
  bool skipWaits = false;

  // Raised after each search with its level, the candidates that passed and the choice.
  CallbackList<int, const std::vector<AIMapCorner>&, const AIMapCorner*> OnSearchDone;
  // Raised when the computer releases a stroke, with its power.
  CallbackList<float> OnStroke;

  // Turn-end callback: starts the computer's turn when the turn now belongs to PlayerTwo.
  void OnTurnEnd(Players player);
  // Per-frame update: the requested search, the running turn sequence, the connectivity check.
  void Update();

  // Fills the six pocket lists with every legal ball nearer a pocket than the cue ball.
  void BuildMap();
  // Notes, for every candidate, the balls in the way before and after the hit.
  void BuildObstacles();
  // Candidates that pass the current level's filter, pocket by pocket.
  std::vector<AIMapCorner> GetPassedMaps() const;
  // Removes cuts the cue ball cannot make from the pivot; keeps the order of the rest.
  std::vector<AIMapCorner>& RuleOutWrongPredictedMaps(std::vector<AIMapCorner>& maps) const;
  // The candidate whose object ball is nearest its pocket point; ties keep the earlier one.
  std::optional<AIMapCorner> GetShortestDistanceMap(const std::vector<AIMapCorner>& maps) const;
  std::optional<AIMapCorner> GetReboundMap(const std::vector<AIMapCorner>& maps) const {
    return GetShortestDistanceMap(maps);
  }
  // Clears all six pocket lists.
  void ResetMaps();
  // Whether a ball at this position can be played into a middle pocket.
  static bool MiddleCornerTest(const Vector3& position);

  // The stroke sequence: turns the cue by angle degrees over 1..2 s, pauses 1..4 s, then either
  // chooses again (second choice) or strikes.
  void RotateStick(float angle);
  // The stroke: works out the power and releases it through the shared input state.
  void Hit();

  // Stops the connectivity check (a forfeit, or the component going away).
  void StopConnectivityCheck();
  bool ConnectivityCheckRunning() const { return pingRunning_; }

  Phase phase() const { return phase_; }
  // Aim angle handed to the last stroke sequence, degrees.
  float LastAimAngle() const { return lastAimAngle_; }
  // Power of the last stroke, 0..1.
  float LastPower() const { return lastPower_; }
  // Yaw of the cue pivot, degrees: 0 along +z, 90 along +x.
  float CueYaw() const;

 private:
  void RunSearch();
  void StartTurn();
  void StopTurn();
  void AdvanceTurn();
  void AfterThinking();
  void RotateFrame();
  void AfterPause();
  void RefreshLegalTargets();
  void SetYaw(float yaw);
  Vector3 CueForward() const;
  const Vector3& PositionOf(int id) const;
  double Now() const;
  bool WaitsSkipped() const;
  float FrameTime() const;
  void SendPing();
  void OnPingDone(const HttpResponse& response);

  AIInputDeps deps_;
  CallbackList<Players>::Handle turnEndHandle_ = 0;
  std::array<bool, BALL_COUNT> legal_{};

  Phase phase_ = Phase::Idle;
  long long frame_ = 0;             // Update calls so far
  long long phaseFrame_ = -1;       // frame in which the current phase began
  double waitUntil_ = 0.0;          // end of the current timed wait, loop seconds
  float rotateStart_ = 0.0f, rotateTarget_ = 0.0f, rotateDuration_ = 0.0f, rotateElapsed_ = 0.0f;
  float lastAimAngle_ = 0.0f;
  float lastPower_ = 0.0f;

  bool pingRunning_ = false;
  bool pingInFlight_ = false;
  HttpRequestId pingRequest_ = 0;
  double nextPingAt_ = 0.0;
};

}  // namespace orv
