#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/core/Scheduler.h"
#include "game/match/GameManager.h"
#include "game/online/TandemConnection.h"
#include "host/headless/LoopbackRealtime.h"

namespace orv {

class AIInput;
class OnlineSeatMatch;
class RayManager;
class RayManagerForAI;
class SeededRandom;
class TableWorld;
class OnlineGuideContext;

// One table at the start of a turn, as both devices must hold it.
struct TurnTable {
  Players onTurn = Players::None;
  std::vector<int32_t> ballIds;
  std::vector<Vector3> positions;
  bool operator==(const TurnTable&) const = default;
};

// One device of an online match without a window: its own match controller, table, connection
// controller and realtime client, with the computer's search driving this seat's input. Frame()
// is one pass of the device's main loop. Two devices share one thread and run alternately; the
// few process-wide input flags the computer and the match controller write (GameInput, the aim
// guide's remembered rotation) are read back within the same device's frame, so neither sees
// the other's.
class OnlineDevice final : public ITandemScreens {
 public:
  OnlineDevice(LoopbackRealtimeHub& hub, const IClock& clock, std::string name, uint64_t seed);
  // A device on any realtime client (a network one), signed in with settings' ticket and id.
  OnlineDevice(std::unique_ptr<IRealtimeClient> client, const RealtimeSettings& settings, const IClock& clock,
               std::string name, uint64_t seed);
  ~OnlineDevice() override;

  // Connects and searches for a random opponent.
  void Start();
  // One frame of dt seconds: the realtime completions, the timers, the turn clock, the computer's
  // input on this seat's turns, then the table's fixed steps.
  void Frame(float dt);

  // The loopback client (only for devices made on a hub).
  LoopbackRealtimeClient& Client() { return *loopback_; }
  IRealtimeClient& Realtime() { return *client_; }
  TandemConnection& Connection() { return *tandem_; }
  GameManager& Match() { return gm_; }
  TableWorld* World() { return world_.get(); }
  Players Me() const { return tandem_->gameLogic.myPlayerNumber; }
  const std::string& Name() const { return name_; }

  // What the device showed: the table at every turn begin, the winner, the statuses, denials.
  std::vector<TurnTable> turnTables;
  Players winner = Players::None;
  std::vector<MatchingStatus> statuses;
  int strokes = 0;
  bool controlsEnabled = false;
  // When false the computer does not strike (a test holds the turn to let its clock run out).
  bool playing = true;

  // ITandemScreens
  void RaiseFeedback(MatchingStatus status) override { statuses.push_back(status); }
  void MatchFound() override { loadScene_ = true; }
  void OnDisconnected() override { controlsEnabled = false; }
  void OnReconnected() override { controlsEnabled = true; }
  void BeginTurnDisplay(Players onTurn, Players me) override;
  void OnMatchOver(Players w) override { winner = w; controlsEnabled = false; }

 private:
  void LoadMatchScene();
  void RecordTurnTable();

  const IClock& clock_;
  std::string name_;
  uint64_t seed_;
  Scheduler scheduler_;
  std::unique_ptr<IRealtimeClient> client_;
  LoopbackRealtimeClient* loopback_ = nullptr;
  GameManager gm_;
  std::unique_ptr<TandemConnection> tandem_;
  std::unique_ptr<TableWorld> world_;
  std::unique_ptr<OnlineGuideContext> guideContext_;
  std::unique_ptr<RayManager> guide_;
  std::unique_ptr<RayManagerForAI> guideForAI_;
  std::unique_ptr<OnlineSeatMatch> seat_;
  std::unique_ptr<SeededRandom> random_;
  std::unique_ptr<AIInput> ai_;
  float strokePower_ = -1.0f;
  bool loadScene_ = false;
  double stepDebt_ = 0.0;
};

}  // namespace orv
