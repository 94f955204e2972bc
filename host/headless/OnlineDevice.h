#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/core/Scheduler.h"
#include "game/match/GameManager.h"
#include "game/online/MatchMakerController.h"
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

// A device's own coins: two devices share one process, so each keeps its wallet and its backend
// ledger here. A failed backend subtraction is owed, as the game's wallet owes it for the next login.
class DeviceWallet final : public IEntryFeeWallet {
 public:
  int32_t Chips() const override { return chips; }
  bool ChargeEntryFee(const Room& room, int32_t fee, bool playWithFriend, bool isAIMatch) override;

  int32_t chips = 2500;
  bool backendReachable = true;
  int64_t backendCharged = 0;  // coins the backend subtracted
  int32_t owed = 0;            // coins taken locally whose backend subtraction failed
  int charges = 0;
  std::vector<std::string> entries;  // "roomName/fee/matchMakingType/isAIMatch" per charge
};

// The room a device plays unless a test picks another: fee 100, prize twice that.
Room DefaultDeviceRoom();

// What the matchmaking page started.
struct StartedMatch {
  std::string me, opponent;
  bool againstComputer = false;
};

// One device of an online match without a window: its own match controller, table, connection
// controller and realtime client, with the computer's search driving this seat's input. Frame()
// is one pass of the device's main loop. Two devices share one thread and run alternately; the
// few process-wide input flags the computer and the match controller write (GameInput, the aim
// guide's remembered rotation) are read back within the same device's frame, so neither sees
// the other's.
class OnlineDevice final : public ITandemScreens {
 public:
  // wallet: the one the entry fee is charged from; the device's own DeviceWallet when null.
  OnlineDevice(LoopbackRealtimeHub& hub, const IClock& clock, std::string name, uint64_t seed,
               IEntryFeeWallet* wallet = nullptr);
  // A device on any realtime client (a network one), signed in with settings' ticket and id.
  OnlineDevice(std::unique_ptr<IRealtimeClient> client, const RealtimeSettings& settings, const IClock& clock,
               std::string name, uint64_t seed, IEntryFeeWallet* wallet = nullptr);
  ~OnlineDevice() override;

  // Opens the matchmaking page for room and searches for a random opponent.
  void Start();
  // Opens the matchmaking page for room; friendMode: the room list's play-with-friend.
  void Open(bool friendMode);
  // One frame of dt seconds: the realtime completions, the timers, the turn clock, the computer's
  // input on this seat's turns, then the table's fixed steps.
  void Frame(float dt);

  // The loopback client (only for devices made on a hub).
  LoopbackRealtimeClient& Client() { return *loopback_; }
  IRealtimeClient& Realtime() { return *client_; }
  MatchMakerController& MatchMaker() { return *matchMaker_; }
  DeviceWallet& Wallet() { return ownWallet_; }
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
  // The room the page opens, the player's level, the title data's switches (set before Open).
  Room room = DefaultDeviceRoom();
  int32_t level = 5;
  MatchMakerFlags titleFlags;
  // Every match the page started (a rematch adds one), and the last rematch room asked for.
  std::vector<StartedMatch> started;
  std::string rematchRoom;
  // What the page handed to the share sheet ("text|subject") and to the world chat.
  std::vector<std::string> shared;
  // The player's backend id on the page ("id-" + name unless set before Open); the friend room
  // a host makes for an invitation is named after it.
  std::string backendId;
  // The friend room for an invitation exists (the chat sends the invitation).
  std::function<void(const std::string& roomName)> onInvitationRoomReady;
  // The opponent's quick messages as they arrived: "emoji N" or "text N".
  std::vector<std::string> received;

  // ITandemScreens
  void RaiseFeedback(MatchingStatus status) override { statuses.push_back(status); }
  void MatchFound() override { matchMaker_->MatchFound(); }
  void OnRoomCreated(const std::string& name) override { matchMaker_->OnRoomCreated(name); }
  void IncorrectRoom() override { matchMaker_->IncorrectRoom(); }
  void RestartMatchMaker() override { matchMaker_->RestartMatchMaker(); }
  void OnOpponentDetails(const OpponentDetails& d) override { matchMaker_->OnOpponentDetailsFetched(d); }
  void LoadPlayAgainScene(const RematchPlan& plan) override { rematch_ = plan; }
  void OnDisconnected() override { controlsEnabled = false; }
  void OnReconnected() override { controlsEnabled = true; }
  void BeginTurnDisplay(Players onTurn, Players me) override;
  void OnMatchOver(Players w) override { winner = w; controlsEnabled = false; }
  void ShowEmoji(int index) override { received.push_back("emoji " + std::to_string(index)); }
  void ShowText(int index) override { received.push_back("text " + std::to_string(index)); }

 private:
  void MakeMenus();
  void LoadMatchScene();
  void CloseMatchScene();
  void Rematch(const RematchPlan& plan);
  void RecordTurnTable();

  const IClock& clock_;
  std::string name_;
  uint64_t seed_;
  Scheduler scheduler_;
  std::unique_ptr<IRealtimeClient> client_;
  LoopbackRealtimeClient* loopback_ = nullptr;
  RealtimeSettings settings_;
  GameManager gm_;
  std::unique_ptr<TandemConnection> tandem_;
  DeviceWallet ownWallet_;
  IEntryFeeWallet* wallet_;
  std::unique_ptr<SeededRandom> menuRandom_;
  std::unique_ptr<MatchMakerController> matchMaker_;
  std::optional<RematchPlan> rematch_;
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
