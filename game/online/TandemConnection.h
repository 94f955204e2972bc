#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/core/CallbackList.h"
#include "game/core/Scheduler.h"
#include "game/online/ChorusVoice.h"
#include "game/online/EventCache.h"
#include "game/online/MatchingStatus.h"
#include "game/online/MultiplayerTurnManager.h"
#include "game/platform/Realtime.h"
#include "game/shot/IMatchFlow.h"
#include "game/shot/IStickNetwork.h"

namespace orv {

class CueController;
class GameManager;

inline constexpr double RECONNECT_DELAY = 4.0;     // seconds between reconnect attempts
inline constexpr double QUIT_LIMIT = 25.0;         // seconds a player may be away before losing
inline constexpr double START_POLL = 2.0;          // LetsStart waits this long between tests
inline constexpr double STICK_STREAM_INTERVAL = 2.0;
inline constexpr double REMATCH_DELAY = 2.0;
inline constexpr double REMATCH_JOIN_RETRY = 4.0;
inline constexpr int REMATCH_JOIN_RETRIES = 3;
inline constexpr float ONLINE_TURN_TIME = 40.0f;
inline constexpr float STICK_DEPTH_AT_HIT = -1.219f;  // the watcher's stick depth once a stroke arrives
inline constexpr int PLAYER_TTL_MS = 60000;
inline constexpr int EMPTY_ROOM_TTL_MS = 2000;

// This device's and the opponent's numbers in the match.
struct GameLogic {
  Players myPlayerNumber = Players::None;
  Players otherPlayerNumber = Players::None;
};

// Which room the connection asks for once it reaches the service (chosen by matchmaking).
struct MatchRequest {
  enum class Kind { Random, FriendHost, FriendGuest, Rematch };
  Kind kind = Kind::Random;
  std::string roomKey = "1";        // the "room" lobby property: a room id, "a" or "tm"
  std::string hostRoomName;         // friend games: the room's name (room id + code or inviter id)
  std::string playAgainRoomName;    // rematch: the finished match's room name + "pg"
  bool iWillJoinRoom = false;       // rematch: join (PlayerOne's device) rather than create
};

// The rematch as LoadPlayAgainScene leaves it for the menus.
struct RematchPlan {
  std::string roomName;
  bool iWillJoinRoom = false;
};

// What the connection asks of the screens. Every call has a no-op default.
class ITandemScreens : public IMatchingFeedback {
 public:
  void RaiseFeedback(MatchingStatus) override {}
  virtual void MatchFound() {}
  virtual void OnRoomCreated(const std::string& room) { (void)room; }
  virtual void IncorrectRoom() {}
  virtual void RestartMatchMaker() {}
  // Shot controls off while the connection is lost, on again after a rejoin on this player's turn.
  virtual void OnDisconnected() {}
  virtual void OnReconnected() {}
  virtual void StartMatchDisplay(Players me) { (void)me; }
  // A turn begins for onTurn; the controls are enabled when it is me.
  virtual void BeginTurnDisplay(Players onTurn, Players me) { (void)onTurn, (void)me; }
  virtual void StopTurnClockDisplay() {}
  virtual void OnOpponentDetails(const OpponentDetails& details) { (void)details; }
  virtual void ShowEmoji(int index) { (void)index; }
  virtual void ShowText(int index) { (void)index; }
  virtual void ShowCalledPocket(int pocket) { (void)pocket; }
  virtual void ShowOpponentWantsRematch(const std::string& name) { (void)name; }
  virtual void ShowWaitingForRematch(const std::string& name) { (void)name; }
  virtual void LoadPlayAgainScene(const RematchPlan& plan) { (void)plan; }
  virtual void OnMatchOver(Players winner) { (void)winner; }
};

// What the table shows of the opponent's cue between strokes (remote calls).
struct StickHooks {
  std::function<std::pair<float, float>()> aim;         // this device's yaw (degrees) and stick depth
  std::function<void(float yaw, float depth)> moveStick;  // ease the opponent's cue there
  std::function<void()> stopStick;                       // a stroke arrived: stop easing, depth -1.219
  std::function<Vector3()> cueBallPosition;
  std::function<void(const Vector3&)> placeCueBall;      // the opponent holds the cue ball here
  std::function<void(bool)> enableCueStick;
  std::function<int()> localCueMaterialId;
};

// The online connection controller: gets the device into a two-seat room, keeps it there through
// drops, carries the match messages and runs the turn hand-over with its end-of-shot agreement
// and the resend handshake after a rejoin. Everything runs on the main loop; timers run on the
// scheduler's clock. One per connection.
class TandemConnection final : public IRealtimeListener, public IShotNetwork, public IStickNetwork {
 public:
  TandemConnection(IRealtimeClient& client, GameManager& gm, Scheduler& scheduler, ITandemScreens& screens);
  ~TandemConnection() override;
  TandemConnection(const TandemConnection&) = delete;
  TandemConnection& operator=(const TandemConnection&) = delete;

  // ---- set-up ----
  RealtimeSettings settings;
  MatchRequest request;
  OpponentDetails localDetails;  // sent with ExchangeNames (built by the account layer's GetDetails)
  StickHooks stick;
  // The stroke component of the table being played: receives replays, checks and verdicts.
  void AttachCueController(CueController* cue);
  // A received stroke to replay (the cue controller attaches its replay here).
  CallbackList<const CueHitInfo&> Simulate;
  // Raised at the start of every turn, after the match controller and the display.
  CallbackList<> OnTurnBeginAction;
  // The opponent's SendCueStickInUse arrived (TurnManager().opponentDetails->cueStickId).
  CallbackList<> OnOpponentCueStick;

  // ---- connection and room ----
  void ConnectToServer();
  void JoinRoom(const std::string& name);
  void CreateRoom(const std::string& name);
  void JoinRoom();
  void CreateRoom();
  // Gives up this seat's hold on the room (time-to-live 2 ms); the device stays connected.
  void LeaveRoom();
  // The requested disconnect: every later service callback is ignored.
  void Disconnect();
  // This player loses (PlayerQuit), then disconnects.
  void Suicide();
  void SuicideWithAI() { Suicide(); }
  // The opponent loses (OpponentQuit).
  void OpponentSuicide();
  void DisconnectViaQuit();
  // The pause page's quit: tells the opponent, and the opponent wins.
  void QuitFromPause();

  // ---- the match ----
  // The match scene has loaded: the handshake that agrees the player numbers starts.
  void OnMatchSceneLoaded();
  void OnTurnBegin();
  void OnTimerExpire();
  void OnVARComplete();
  void LetsStartAI();
  // The results page's play-again button.
  void PlayAgainPressed();
  void LoadPlayAgainScene();
  void SendEmoji(int id);
  void SendTextMessage(int id);
  void SendPotSelection(int potNumber);
  // Per frame: the online turn clock.
  void Update();

  // IShotNetwork: the stroke component's messages.
  void OnCueHit(const CueHitInfo& info) override;
  void OnSimulationComplete(const GameState& state) override;
  void OnVARProceed() override;
  void OnVARDenial(const GameState& state) override;
  void OnVARAck() override;
  // IStickNetwork: ball in hand.
  void OnEnableCueStick(bool enable) override;
  void OnCueBallMoved() override;

  // ---- state ----
  MatchingStatus matchingStatus = MatchingStatus::None;
  std::string currentRoomId;
  bool InGame = false;
  bool isSceneLoaded = false;
  bool masterDisconnect = false;
  bool reconnect = false;
  bool waitingforOpponent = false;
  bool waitingForAck = false;
  bool otherPlayerDisconnectBeforeSceneLoad = false;
  int tryRoomJoin = 0;
  bool iWantToPlayAgain = false;
  bool opponentWantsToPlay = false;
  GameLogic gameLogic;
  std::vector<EventCache> sender;    // tracked messages sent, latest last (the top)
  std::vector<EventCache> receiver;  // tracked messages received, latest last
  MultiplayerTurnManager& TurnManager() { return turns_; }
  const MultiplayerTurnManager& TurnManager() const { return turns_; }
  RoomOptions MakeRoomOptions(bool visible) const;

  // Raises a match event to the other seat (nothing against the computer); codes 1-15 are kept.
  void RaiseEvent(MultiplayerEventCodes code, const EventPayload& data = {});

  // IRealtimeListener
  void OnConnectedToMaster() override;
  void OnDisconnected(const std::string& cause) override;
  void OnJoinRandomFailed(int code, const std::string& message) override;
  void OnJoinRoomFailed(int code, const std::string& message) override;
  void OnCreateRoomFailed(int code, const std::string& message) override;
  void OnCreatedRoom() override;
  void OnJoinedRoom() override;
  void OnLeftRoom() override;
  void OnPlayerEntered(const RoomPlayer& player) override;
  void OnPlayerLeft(const RoomPlayer& player) override;
  void OnPlayerRejoined(const RoomPlayer& player) override;
  void OnEvent(uint8_t code, const std::vector<uint8_t>& content, int senderActor) override;
  void OnRpc(const std::string& name, const std::vector<RpcArg>& args, int senderActor) override;
  void OnVoice(int senderActor, uint16_t seq, const std::vector<uint8_t>& frame) override;

  // ---- voice: the match room is the channel; nothing runs against the computer ----
  // The voice client this connection drives (may be null: no voice on this device).
  void AttachVoice(ChorusVoice* voice) { voice_ = voice; }
  // The microphone button's first press: joins the room's channel when a room is known.
  void OnStartRecording();
  // Toggles the microphone.
  void OnStopRecording();
  // Toggles the opponent's sound.
  void OnMuteSpeaker();
  void OnChangeRecordingValue(float value);  // 0..1
  void OnChangeSpeakerValue(float value);    // 0..1
  // The opponent's voice level, 0..255.
  unsigned GetVoiceIndication() const { return voice_ ? voice_->incomingVoice : 0; }
  // Leaves the channel; the results page calls it when it opens.
  void DisconnectChorus();
  // The application went to the background (leave) or came back (after 2 s initialise, after 2 s
  // more join) during a match.
  void OnApplicationPause(bool paused);
  bool micOffMarker = false;      // the microphone-off marker is shown
  bool speakerOffMarker = false;  // the speaker-off marker is shown

 private:
  void JoinVoice();
  bool VoiceRuns() const;
  void SetStatus(MatchingStatus status, bool show = true);
  void Show(MatchingStatus status) { screens_.RaiseFeedback(status); }
  void OnMatchFound();
  void OpponentBack();
  // After this device's own rejoin: the opponent's quit clock follows its seat.
  void FollowOpponentSeat();
  void Act(MultiplayerEventCodes code, EventPayload& data);
  void TryLetsStart();
  void EndMatch(Players winner);
  void ResolvePlayerNumber();
  void SetMyNumber(Players me);
  void StreamStick();
  void ResendFrom(int32_t receivedCount);
  void CancelAll(std::vector<Scheduler::Handle>& timers);
  Players Other(Players p) const;

  IRealtimeClient& client_;
  GameManager& gm_;
  Scheduler& scheduler_;
  ITandemScreens& screens_;
  MultiplayerTurnManager turns_;
  CueController* cue_ = nullptr;
  ChorusVoice* voice_ = nullptr;
  std::vector<Scheduler::Handle> voiceResume_;
  Scheduler::Handle reconnectRoutine_ = 0;
  Scheduler::Handle stickStream_ = 0;
  std::vector<Scheduler::Handle> selfQuitTimers_;
  std::vector<Scheduler::Handle> opponentQuitTimers_;
  std::vector<Scheduler::Handle> pending_;  // other waits (start poll, rematch)
  bool turnClockRunning_ = false;  // the turn's 40 s run until its stroke or its expiry
  bool shotPending_ = false;       // this device struck; the hand-over is not done yet
  CallbackList<Players>::Handle gameOverHandle_ = 0;
};

}  // namespace orv
