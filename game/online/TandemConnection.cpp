/*
 * Runs a two-player match over a realtime room: it connects, finds or creates the room, settles
 * who is player one, then passes turns and strokes between the devices. Match messages enter
 * through OnEvent and are applied in Act. A stroke goes out as CueHit, the replaying device
 * answers SimulationComplete, the shooter replies VARProceed or VARDenial, and VARProceedAck lets
 * the shooter write the next turn to the room. Tracked messages are kept so that a rejoin can
 * resend missed ones. Once masterDisconnect is set, incoming events and remote calls are dropped
 * and no reconnect is scheduled.
 */
#include "game/online/TandemConnection.h"

#include <algorithm>
#include <cmath>

#include "game/economy/RoomFees.h"
#include "game/match/GameManager.h"
#include "game/platform/Analytics.h"
#include "game/platform/Log.h"
#include "game/shot/CueController.h"

namespace orv {
namespace {
constexpr int LEAVE_ROOM_TTL_MS = 2;
bool Finite(float v) { return std::isfinite(v); }
}  // namespace

TandemConnection::TandemConnection(IRealtimeClient& client, GameManager& gm, Scheduler& scheduler,
                                   ITandemScreens& screens)
    : client_(client), gm_(gm), scheduler_(scheduler), screens_(screens), turns_(client, gm) {
  // The listener, the two player queries and the game-over subscription all point back at this
  // object, so the destructor has to undo each of them.
  client_.SetListener(this);
  gm_.playerSource.localPlayer = [this] { return gameLogic.myPlayerNumber; };
  gm_.playerSource.opponentName = [this] {
    return turns_.opponentDetails ? turns_.opponentDetails->name : std::string("Opponent");
  };
  // Whatever ends the match (the last shot, a quit, a timed-out drop) ends this device's part in it.
  gameOverHandle_ = gm_.OnGameOver.Subscribe([this](Players winner) {
    InGame = false;
    turnClockRunning_ = false;
    screens_.RaiseFeedback(MatchingStatus::None);
    screens_.OnMatchOver(winner);
  });
}

TandemConnection::~TandemConnection() {
  client_.SetListener(nullptr);
  gm_.OnGameOver.Unsubscribe(gameOverHandle_);
  gm_.playerSource.localPlayer = {};
  gm_.playerSource.opponentName = {};
  AttachCueController(nullptr);
  // The scheduled callbacks capture this, so those still pending must not outlive the object.
  scheduler_.Cancel(reconnectRoutine_);
  scheduler_.Cancel(stickStream_);
  CancelAll(selfQuitTimers_);
  CancelAll(opponentQuitTimers_);
  CancelAll(pending_);
  CancelAll(voiceResume_);
}

void TandemConnection::AttachCueController(CueController* cue) {
  // The old controller is unhooked before the new one is stored, so it keeps no pointer to this
  // connection. Passing nullptr just detaches.
  if (cue_) {
    cue_->SetNetwork(nullptr);
    cue_->SetOnlineTurn({});
  }
  cue_ = cue;
  if (cue_) {
    cue_->SetNetwork(this);
    cue_->SetOnlineTurn([this] { return turns_.GetCurrentTurn(); });
  }
}

Players TandemConnection::Other(Players p) const {
  return p == Players::PlayerOne ? Players::PlayerTwo : p == Players::PlayerTwo ? Players::PlayerOne : Players::None;
}

void TandemConnection::CancelAll(std::vector<Scheduler::Handle>& timers) {
  // A list can also hold handles of timers that have already fired, because firing does not remove
  // them.
  for (auto h : timers) scheduler_.Cancel(h);
  timers.clear();
}

void TandemConnection::SetStatus(MatchingStatus status, bool show) {
  matchingStatus = status;
  if (show) Show(status);
}

RoomOptions TandemConnection::MakeRoomOptions(bool visible) const {
  RoomOptions o;
  o.maxPlayers = 2;
  o.isVisible = visible;
  o.playerTtlMs = PLAYER_TTL_MS;
  o.emptyRoomTtlMs = EMPTY_ROOM_TTL_MS;
  // The same two properties form the filter in the random JoinRoom, so strangers are paired only
  // when both app version and room key agree. Rooms created by name are made invisible and are
  // entered by that name.
  o.customProperties = {{"version", settings.appVersion}, {"room", request.roomKey}};
  o.propertiesListedInLobby = {"version", "room"};
  return o;
}

// ---------------------------------------------------------------- connection and room

void TandemConnection::ConnectToServer() {
  // The payload types need no registration: their encodings are fixed in MatchCodec.
  SetStatus(MatchingStatus::Connecting, false);
  if (!client_.Connect(settings)) Log().Error("Realtime connection could not start");
}

void TandemConnection::JoinRoom(const std::string& name) { client_.JoinRoom(name); }
void TandemConnection::CreateRoom(const std::string& name) { client_.CreateRoom(name, MakeRoomOptions(false)); }
void TandemConnection::JoinRoom() {
  client_.JoinRandomRoom({{"version", settings.appVersion}, {"room", request.roomKey}});
}
void TandemConnection::CreateRoom() { client_.CreateRoom("", MakeRoomOptions(true)); }
// Does not leave by itself: it cuts the time the server holds this player's seat to 2 ms, so a
// following disconnect frees the seat almost at once.
void TandemConnection::LeaveRoom() { client_.SetPlayerTtl(LEAVE_ROOM_TTL_MS); }

void TandemConnection::OnConnectedToMaster() {
  if (masterDisconnect) return;
  // A reconnect is tested first, since the request still describes how the match was originally
  // found and would lead to another room. The status is read here before the last line overwrites
  // it with Connected; the separate reconnect flag carries the fact on to OnJoinedRoom.
  if (matchingStatus == MatchingStatus::ReConnect) {
    JoinRoom(currentRoomId);
  } else if (request.kind == MatchRequest::Kind::FriendHost) {
    CreateRoom(request.hostRoomName);
  } else if (request.kind == MatchRequest::Kind::FriendGuest) {
    JoinRoom(request.hostRoomName);
  } else if (request.kind == MatchRequest::Kind::Rematch) {
    if (request.iWillJoinRoom) JoinRoom(request.playAgainRoomName);
    else CreateRoom(request.playAgainRoomName);
  } else {
    JoinRoom();
  }
  SetStatus(MatchingStatus::Connected);
}

void TandemConnection::OnJoinRandomFailed(int code, const std::string& message) {
  if (masterDisconnect) return;
  // Nobody is waiting, so this device opens a visible room and waits in it; OnCreatedRoom then
  // moves the status to Searching.
  if (code == REALTIME_NO_RANDOM_MATCH) {
    CreateRoom();
    Show(matchingStatus);
    return;
  }
  Log().Error("Random join failed: " + message);
  SetStatus(MatchingStatus::JoinRoomFailed);
}

void TandemConnection::OnJoinRoomFailed(int code, const std::string& message) {
  if (masterDisconnect) return;
  Log().Error("Join failed: " + message);
  // The joining side of a rematch may get here before the other device has created the room, so
  // the join is repeated at intervals, up to REMATCH_JOIN_RETRIES times after the first failure.
  if (request.kind == MatchRequest::Kind::Rematch && tryRoomJoin < REMATCH_JOIN_RETRIES) {
    ++tryRoomJoin;
    pending_.push_back(scheduler_.After(REMATCH_JOIN_RETRY, [this] { JoinRoom(request.playAgainRoomName); }));
    return;
  }
  if (request.kind == MatchRequest::Kind::FriendGuest || request.kind == MatchRequest::Kind::FriendHost) {
    screens_.IncorrectRoom();
    return;
  }
  if (code == REALTIME_ROOM_NOT_FOUND) SetStatus(MatchingStatus::RoomClosed);
}

void TandemConnection::OnCreateRoomFailed(int, const std::string& message) {
  if (masterDisconnect) return;
  Log().Error("Create room failed: " + message);
  SetStatus(MatchingStatus::CreateRoomFailed);
}

void TandemConnection::OnCreatedRoom() {
  if (masterDisconnect) return;
  SetStatus(MatchingStatus::Searching);
  // Kept because a reconnect joins by this name, the voice channel uses it and the rematch room's
  // name is built from it.
  currentRoomId = client_.RoomName();
  if (request.kind == MatchRequest::Kind::FriendHost) screens_.OnRoomCreated(currentRoomId);
}

void TandemConnection::OnMatchFound() {
  // The room can fill between a join and its answer, so the answer and the entry notice may both
  // see two players: one match is found once.
  if (matchingStatus == MatchingStatus::MatchFound) return;
  SetStatus(MatchingStatus::MatchFound, false);
  // Stays true until the opponent's LoadedGamePlayScene arrives; TryLetsStart holds the start back
  // on it.
  waitingforOpponent = true;
  screens_.MatchFound();
  RaiseEvent(MultiplayerEventCodes::ExchangeNames, localDetails);
  Show(MatchingStatus::MatchFound);
}

void TandemConnection::OnJoinedRoom() {
  if (masterDisconnect) return;
  currentRoomId = client_.RoomName();
  if (gm_.AIEnabled) return;
  if (!reconnect) {
    // The server names the match of this room; the prize is claimed against it.
    const auto matchId = client_.RoomProperty("MatchId");
    SetPrizeMatchId(matchId && std::holds_alternative<std::string>(*matchId) ? std::get<std::string>(*matchId) : "");
    if (client_.PlayerCount() == 2) {
      OnMatchFound();
    } else {
      SetStatus(MatchingStatus::Searching);
    }
    return;
  }
  // From here on the join is a return after a drop. Outside a match there is nothing to restore;
  // inside one, this device's quit clock is stopped first so that it cannot concede a match that
  // has been rejoined.
  reconnect = false;
  if (!InGame) return;
  CancelAll(selfQuitTimers_);
  if (isSceneLoaded) JoinVoice();
  if (client_.PlayerCount() < 2) {
    Log().Info("Rejoined a room the opponent has left");
    Suicide();
    return;
  }
  if (turns_.GetCurrentTurn() == gameLogic.myPlayerNumber && !waitingForAck) screens_.OnReconnected();
  // Asks how many tracked messages the opponent has received; its ReceiverCount answer makes
  // ResendFrom send the missing ones. The opponent asks the same in OpponentBack, so losses in
  // both directions are covered.
  client_.Rpc(std::string(RPC_ASK_RECEIVER_COUNT), {});
  matchingStatus = MatchingStatus::None;
  Show(MatchingStatus::None);
  FollowOpponentSeat();
}

void TandemConnection::FollowOpponentSeat() {
  // Seat notices sent while this device was away are not replayed; the seat list says where the
  // opponent stands now. Back in its seat: its quit clock stops (else this device would declare
  // a present opponent gone and leave it waiting for ever). Still away: its clock runs, started
  // now if this device never saw it leave.
  bool otherActive = false;
  for (const RoomPlayer& p : client_.Players())
    if (p.actor != client_.LocalActor() && !p.inactive) otherActive = true;
  if (otherActive) {
    CancelAll(opponentQuitTimers_);
    return;
  }
  // A non-empty list does not prove that a clock is running, as fired handles remain in it; the
  // scheduler has to be asked.
  const bool clockRuns = std::any_of(opponentQuitTimers_.begin(), opponentQuitTimers_.end(),
                                     [this](Scheduler::Handle h) { return scheduler_.IsPending(h); });
  if (clockRuns) return;
  SetStatus(MatchingStatus::OpponentLeft);
  opponentQuitTimers_.push_back(scheduler_.After(QUIT_LIMIT, [this] {
    if (!masterDisconnect) OpponentSuicide();
  }));
}

void TandemConnection::OnLeftRoom() {
  if (masterDisconnect) return;
  SetStatus(MatchingStatus::PlayerLeft);
}

void TandemConnection::OpponentBack() {
  CancelAll(opponentQuitTimers_);
  Show(MatchingStatus::None);
  client_.Rpc(std::string(RPC_ASK_RECEIVER_COUNT), {});
}

void TandemConnection::OnPlayerEntered(const RoomPlayer&) {
  if (masterDisconnect) return;
  // During a match a player entering is taken to be the opponent returning, not a new pairing, so
  // the names are not exchanged again.
  if (InGame) {
    OpponentBack();
    return;
  }
  if (gm_.AIEnabled) return;
  if (client_.PlayerCount() == 2) OnMatchFound();
}

void TandemConnection::OnPlayerRejoined(const RoomPlayer&) {
  if (masterDisconnect || !InGame) return;
  OpponentBack();
}

void TandemConnection::OnPlayerLeft(const RoomPlayer&) {
  if (masterDisconnect) return;
  if (!InGame) {
    if (gm_.isGameover || otherPlayerDisconnectBeforeSceneLoad) return;
    // The opponent went before this device's match began. The flag tells OnDisconnected that this
    // disconnect is deliberate and should lead to a fresh search; it also keeps a second notice
    // from disconnecting again.
    otherPlayerDisconnectBeforeSceneLoad = true;
    client_.Disconnect();
    return;
  }
  SetStatus(MatchingStatus::OpponentLeft);
  // The opponent has QUIT_LIMIT to return before this device claims the win; OpponentBack and
  // FollowOpponentSeat cancel the clock when it does.
  opponentQuitTimers_.push_back(scheduler_.After(QUIT_LIMIT, [this] {
    if (!masterDisconnect) OpponentSuicide();
  }));
}

void TandemConnection::OnDisconnected(const std::string& cause) {
  Log().Info("Disconnected cause " + cause);
  if (voice_) voice_->LeaveChannel();
  if (masterDisconnect) return;
  if (otherPlayerDisconnectBeforeSceneLoad) {
    otherPlayerDisconnectBeforeSceneLoad = false;
    ConnectToServer();
    screens_.RestartMatchMaker();
    return;
  }
  // These three statuses mean that the match or the connection is finished, so the drop is final.
  // From other statuses a rejoin is attempted, and during a match a quit clock runs beside it.
  if (matchingStatus != MatchingStatus::PlayerQuit && matchingStatus != MatchingStatus::OpponentQuit &&
      matchingStatus != MatchingStatus::Disconnected) {
    matchingStatus = MatchingStatus::ReConnect;
    reconnect = true;
    if (InGame) {
      // If another drop follows before a rejoin, the earlier clock is left running and fires
      // first, so the limit counts from the first drop. Disconnect then sets masterDisconnect,
      // which makes the later clocks return without effect.
      selfQuitTimers_.push_back(scheduler_.After(QUIT_LIMIT, [this] {
        if (masterDisconnect) return;
        SetStatus(MatchingStatus::PlayerQuit);
        EndMatch(gameLogic.otherPlayerNumber);
        Disconnect();
      }));
    }
    // Replaces an attempt that is still waiting, so repeated drops do not pile up rejoin calls.
    scheduler_.Cancel(reconnectRoutine_);
    reconnectRoutine_ = scheduler_.After(RECONNECT_DELAY, [this] {
      reconnectRoutine_ = 0;
      if (!client_.ReconnectAndRejoin()) Log().Error("No Reconnection possible");
    });
    screens_.OnDisconnected();
  }
  Show(matchingStatus);
}

void TandemConnection::Disconnect() {
  // Set before the client is told to disconnect, so that the resulting OnDisconnected stops early
  // instead of scheduling a reconnect.
  masterDisconnect = true;
  scheduler_.Cancel(reconnectRoutine_);
  scheduler_.Cancel(stickStream_);
  reconnectRoutine_ = stickStream_ = 0;
  matchingStatus = MatchingStatus::Disconnected;
  CancelAll(voiceResume_);
  if (voice_) voice_->LeaveChannel();
  client_.Disconnect();
}

void TandemConnection::EndMatch(Players winner) {
  // A successful EndMatch clears InGame through the OnGameOver subscription; this covers the case
  // where that does not happen.
  if (!gm_.EndMatch(winner)) InGame = false;  // nothing to end: at least stop playing
}

void TandemConnection::Suicide() {
  SetStatus(MatchingStatus::PlayerQuit);
  EndMatch(gameLogic.otherPlayerNumber);
  Disconnect();
}

void TandemConnection::OpponentSuicide() {
  // The OpponentQuit status also marks a later drop as final. Unlike Suicide this leaves the
  // connection open.
  SetStatus(MatchingStatus::OpponentQuit);
  EndMatch(gameLogic.myPlayerNumber);
}

// Does not disconnect: the status makes OnDisconnected treat the coming drop as final rather than
// reconnect.
void TandemConnection::DisconnectViaQuit() { matchingStatus = MatchingStatus::PlayerQuit; }

void TandemConnection::QuitFromPause() {
  // Sent first, while the match is still on. The receiver names itself winner and this device
  // names the other player, so both reach the same result.
  RaiseEvent(MultiplayerEventCodes::OpponentSuicide);
  DisconnectViaQuit();
  EndMatch(gameLogic.otherPlayerNumber);
}

// ---------------------------------------------------------------- messages

void TandemConnection::RaiseEvent(MultiplayerEventCodes code, const EventPayload& data) {
  if (gm_.AIEnabled) return;
  // Recorded before the send is tried, so a tracked message that fails for lack of a room stays in
  // sender and can go out after the rejoin.
  if (IsTrackedCode(code)) sender.push_back({code, data});
  if (!client_.RaiseEvent(static_cast<uint8_t>(code), EncodeEventContent(data)))
    Log().Info("Match event " + std::string(ToString(code)) + " not sent: no room");
}

void TandemConnection::OnEvent(uint8_t code, const std::vector<uint8_t>& content, int) {
  if (masterDisconnect) return;
  if (!FindEventSpec(code)) return;  // not a match message
  auto payload = DecodeEventContent(code, content);
  if (!payload) return;  // logged by the decoder; nothing is recorded or changed
  const auto c = static_cast<MultiplayerEventCodes>(code);
  if (IsTrackedCode(c)) {
    // Counted before it is acted on: a message that Act then ignores still counts as received and
    // is not asked for again. Content that fails to decode never gets this far.
    receiver.push_back({c, *payload});
    client_.RemoveCachedEvents(code);
  }
  Act(c, *payload);
}

void TandemConnection::Act(MultiplayerEventCodes code, EventPayload& data) {
  using C = MultiplayerEventCodes;
  switch (code) {
    case C::ExchangeNames:
      if (!gm_.AIEnabled) {
        turns_.opponentDetails = std::get<OpponentDetails>(data);
        screens_.OnOpponentDetails(*turns_.opponentDetails);
      }
      break;
    case C::LoadedGamePlayScene:
      waitingforOpponent = false;
      break;
    case C::AssignPlayerTwo:
      // The master client sends this after loading its scene, so the receiver is the other device;
      // it then takes on the task of giving the start signal.
      SetMyNumber(Players::PlayerTwo);
      screens_.StartMatchDisplay(Players::PlayerTwo);
      TryLetsStart();
      break;
    case C::LetsStart:
      // Runs on player one's device. The turn is written to the room before BeginTurn goes out,
      // because OnTurnBegin on the other device reads it from there.
      turns_.StartGame();
      OnTurnBegin();
      RaiseEvent(C::BeginTurn);
      break;
    case C::BeginTurn:
      OnTurnBegin();
      break;
    case C::TurnEndTimerExpire:
      // The other device's clock ran out first: this device judges the same timer foul first.
      if (turnClockRunning_) {
        // The foul must be judged before SetTurn below, while the room still names the player
        // whose time ran out. If the flag is already off, Update has stopped the clock here and
        // judged the foul, and it is not judged twice.
        turnClockRunning_ = false;
        gm_.OnTurnEnd(turns_.GetCurrentTurn(), true);
      }
      turns_.ResetTimer();
      turns_.SetTurn(gameLogic.myPlayerNumber);
      OnTurnBegin();
      RaiseEvent(C::BeginTurn);
      break;
    case C::CueHit: {
      if (!cue_ || cue_->inSimulation) break;  // a stroke that arrives during a replay is dropped
      const auto& info = std::get<CueHitInfo>(data);
      CueHitInfoManager::Instance().cueHitInfo = info;
      turnClockRunning_ = false;
      screens_.StopTurnClockDisplay();
      // Subscribers to Simulate take over the replay; the cue controller is called directly only
      // when there are none.
      if (Simulate.Count() > 0) Simulate.Raise(info);
      else if (!cue_->Simulate(info)) Log().Error("Received stroke not replayed");
      if (stick.stopStick) stick.stopStick();
      break;
    }
    case C::SimulationComplete:
      waitingForAck = false;
      // shotPending_ is set by OnCueHit and cleared when the turn passes on, so a late or repeated
      // answer cannot reopen a closed stroke. The same test guards VARProceedAck.
      if (!cue_ || !shotPending_) {
        Log().Info("SimulationComplete without a shot of this device's; ignored");
        break;
      }
      cue_->VARCheck(std::get<GameState>(data));
      break;
    case C::VARProceed:
      if (!cue_ || !cue_->inSimulation) {
        Log().Info("VARProceed without a replay to close; ignored");
        break;
      }
      cue_->ContinueAfterVARCheck();
      break;
    case C::VARProceedAck:
      if (!shotPending_) {
        Log().Info("VARProceedAck without a shot to hand over; ignored");
        break;
      }
      OnVARComplete();
      break;
    case C::VARDenial:
      if (!cue_ || !cue_->inSimulation) {
        Log().Info("VARDenial without a replay to close; ignored");
        break;
      }
      cue_->SyncData(std::get<GameState>(data));
      break;
    case C::PlayAgain:
    case C::PlayAgainAck:
      opponentWantsToPlay = true;
      // If this device asked first, the message is the agreement and the rematch loads. Otherwise
      // the wish is remembered for PlayAgainPressed and, outside tournaments, shown.
      if (iWantToPlayAgain) LoadPlayAgainScene();
      else if (!gm_.isTournament) screens_.ShowOpponentWantsRematch(gm_.DisplayName(gameLogic.otherPlayerNumber));
      break;
    case C::CalledPot: {
      const int pocket = std::get<int32_t>(data);
      // The message numbers pockets from 1 while the match controller counts from 0: pocket 6 is
      // selected as 5, but the display is given 6.
      gm_.SetSelectedPocket(pocket - 1);
      screens_.ShowCalledPocket(pocket);
      break;
    }
    case C::OpponentSuicide:
      OpponentSuicide();
      break;
    case C::SendEmoji:
      screens_.ShowEmoji(std::get<int32_t>(data));
      break;
    case C::SendText:
      screens_.ShowText(std::get<int32_t>(data));
      break;
    case C::SendCueStickInUse:
      // The cue may be announced before the names have been exchanged; an empty record gives its
      // id somewhere to live.
      if (!turns_.opponentDetails) turns_.opponentDetails = OpponentDetails{};
      turns_.opponentDetails->cueStickId = std::get<int32_t>(data);
      OnOpponentCueStick.Raise();
      break;
    default:
      break;
  }
}

void TandemConnection::OnRpc(const std::string& name, const std::vector<RpcArg>& args, int) {
  if (masterDisconnect) return;
  // Accepts exactly n arguments, all finite floats. On failure out may be partly filled, so
  // callers must drop it. NaN or infinity would otherwise reach the cue and ball positions.
  auto floats = [&args](size_t n, float* out) {
    if (args.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
      const float* f = std::get_if<float>(&args[i]);
      if (!f || !Finite(*f)) return false;
      out[i] = *f;
    }
    return true;
  };
  // During a replay the simulation moves the ball, so remote ball placement and cue visibility are
  // ignored until it ends.
  const bool simulating = cue_ && cue_->inSimulation;
  if (name == RPC_MOVE_CUE_STICK) {
    float v[2];
    if (gm_.AIEnabled) return;
    if (!floats(2, v)) return Log().Error("MoveCueStick with bad arguments ignored");
    if (stick.moveStick) stick.moveStick(v[0], v[1]);
  } else if (name == RPC_MOVE_CUE_BALL) {
    float v[3];
    if (gm_.AIEnabled || simulating) return;
    if (!floats(3, v)) return Log().Error("MoveCueBall with bad arguments ignored");
    if (stick.placeCueBall) stick.placeCueBall({v[0], v[1], v[2]});
  } else if (name == RPC_ENABLE_CUE_STICK) {
    if (gm_.AIEnabled || simulating) return;
    const bool* shown = args.size() == 1 ? std::get_if<bool>(&args[0]) : nullptr;
    if (!shown) return Log().Error("EnableCueStick with bad arguments ignored");
    if (stick.enableCueStick) stick.enableCueStick(*shown);
  } else if (name == RPC_ASK_RECEIVER_COUNT) {
    client_.Rpc(std::string(RPC_RECEIVER_COUNT), {static_cast<int32_t>(receiver.size())});
  } else if (name == RPC_RECEIVER_COUNT) {
    const int32_t* count = args.size() == 1 ? std::get_if<int32_t>(&args[0]) : nullptr;
    if (!count || *count < 0) return Log().Error("ReceiverCount with bad arguments ignored");
    ResendFrom(*count);
  } else {
    Log().Error("Unknown remote call " + name + " ignored");
  }
}

void TandemConnection::ResendFrom(int32_t receivedCount) {
  const auto count = static_cast<size_t>(receivedCount);
  // The other side has everything. Returning here also keeps the unsigned subtraction below from
  // wrapping.
  if (count >= sender.size()) return;
  // The missing entries are moved out before anything is sent, because RaiseEvent appends to
  // sender again. With 12 sent and 10 received, two are taken off, leaving 10, and resending
  // brings the stack back to 12.
  std::vector<EventCache> lost;
  for (size_t n = sender.size() - count; n > 0; --n) {
    lost.push_back(std::move(sender.back()));
    sender.pop_back();
  }
  Log().Info("Resending " + std::to_string(lost.size()) + " match message(s) after a rejoin");
  for (const EventCache& e : lost) RaiseEvent(e.multiplayerEventCode, e.data);
}

// ---------------------------------------------------------------- the match

void TandemConnection::SetMyNumber(Players me) {
  gameLogic.myPlayerNumber = me;
  gameLogic.otherPlayerNumber = Other(me);
}

void TandemConnection::OnMatchSceneLoaded() {
  isSceneLoaded = true;
  RaiseEvent(MultiplayerEventCodes::LoadedGamePlayScene);
  scheduler_.Cancel(stickStream_);
  if (!gm_.AIEnabled) stickStream_ = scheduler_.After(STICK_STREAM_INTERVAL, [this] { StreamStick(); });
  // Must precede ResolvePlayerNumber's messages taking effect: TryLetsStart waits for InGame, and
  // Update does nothing without it.
  InGame = true;
  JoinVoice();
  ResolvePlayerNumber();
}

bool TandemConnection::VoiceRuns() const { return voice_ && !gm_.AIEnabled; }

void TandemConnection::JoinVoice() {
  if (VoiceRuns()) voice_->JoinChannel(currentRoomId);
}

void TandemConnection::OnVoice(int senderActor, uint16_t seq, const std::vector<uint8_t>& frame) {
  if (VoiceRuns()) voice_->OnVoice(senderActor, seq, frame);
}

void TandemConnection::OnStartRecording() {
  if (currentRoomId.empty()) return;
  micOffMarker = false;
  JoinVoice();
}

void TandemConnection::OnStopRecording() {
  const bool unmute = micOffMarker;
  // The marker is true while the microphone is off, and each call flips it. From false, unmute is
  // false, the marker becomes true, and the voice side gets MuteSelf and isMuteMic(true).
  // OnMuteSpeaker works the same way.
  micOffMarker = !unmute;
  if (!VoiceRuns()) return;  // the computer: the marker toggles, nothing else happens
  if (unmute) voice_->UnmuteSelf(); else voice_->MuteSelf();
  voice_->isMuteMic(!unmute);
}

void TandemConnection::OnMuteSpeaker() {
  const bool unmute = speakerOffMarker;
  speakerOffMarker = !unmute;
  if (!VoiceRuns()) return;
  if (unmute) voice_->UnmuteOpponent(); else voice_->MuteOpponent();
  voice_->isMuteSpeaker(!unmute);
}

void TandemConnection::OnChangeRecordingValue(float value) {
  if (VoiceRuns()) voice_->SetRecordingVolume(value);
}

void TandemConnection::OnChangeSpeakerValue(float value) {
  if (VoiceRuns()) voice_->SetSpeakerVolume(value);
}

void TandemConnection::DisconnectChorus() {
  if (voice_) voice_->LeaveChannel();
}

void TandemConnection::OnApplicationPause(bool paused) {
  if (!InGame || !VoiceRuns()) return;
  // Drops a resume that is still in progress, so a quick return to the background does not rejoin
  // the channel from there.
  CancelAll(voiceResume_);
  if (paused) {
    voice_->LeaveChannel();
    return;
  }
  // Resuming takes two steps: the voice side is initialized after 2 seconds and the channel joined
  // 2 seconds later. Both handles go into voiceResume_, so a new pause can stop either step.
  voiceResume_.push_back(scheduler_.After(2.0, [this] {
    voice_->Initialize();
    voiceResume_.push_back(scheduler_.After(2.0, [this] { JoinVoice(); }));
  }));
}

void TandemConnection::ResolvePlayerNumber() {
  if (!client_.IsMasterClient()) return;
  // Both seats are taken, so the room is hidden from random matching. The master client becomes
  // player one and tells the other device that it is player two.
  client_.SetRoomVisible(false);
  SetMyNumber(Players::PlayerOne);
  screens_.StartMatchDisplay(Players::PlayerOne);
  RaiseEvent(MultiplayerEventCodes::AssignPlayerTwo);
}

void TandemConnection::TryLetsStart() {
  // Both scenes must be loaded: InGame stands for this device's, waitingforOpponent for the
  // other's. Until then the check repeats every START_POLL.
  if (InGame && !waitingforOpponent) {
    RaiseEvent(MultiplayerEventCodes::LetsStart);
    return;
  }
  pending_.push_back(scheduler_.After(START_POLL, [this] { TryLetsStart(); }));
}

void TandemConnection::LetsStartAI() {
  SetPrizeMatchId("");  // the server follows no match against the computer
  SetMyNumber(Players::PlayerOne);
  gm_.SetCurrentTurn(static_cast<int>(Players::PlayerOne));
  OnTurnBegin();
}

void TandemConnection::OnTurnBegin() {
  if (gm_.isGameover) return;
  // Repeated each turn, so the opponent learns of a changed cue; 0 is sent when no source is
  // attached. Against the computer RaiseEvent drops it.
  RaiseEvent(MultiplayerEventCodes::SendCueStickInUse,
             int32_t{stick.localCueMaterialId ? stick.localCueMaterialId() : 0});
  const Players onTurn = turns_.GetCurrentTurn();
  gm_.OnTurnStart(onTurn);
  // Closes the previous stroke: answers to it that arrive from now on are ignored.
  shotPending_ = false;
  waitingForAck = false;
  turnClockRunning_ = !gm_.AIEnabled && onTurn != Players::None;
  screens_.BeginTurnDisplay(onTurn, gameLogic.myPlayerNumber);
  OnTurnBeginAction.Raise();
}

void TandemConnection::Update() {
  if (!InGame || !turnClockRunning_ || gm_.isGameover) return;
  if (turns_.ElapsedTime() > ONLINE_TURN_TIME) {
    // Cleared first so that the expiry is handled once per turn, however many updates follow.
    turnClockRunning_ = false;
    screens_.StopTurnClockDisplay();
    OnTimerExpire();
  }
}

void TandemConnection::OnTimerExpire() {
  const Players onTurn = turns_.GetCurrentTurn();
  gm_.OnTurnEnd(onTurn, true);
  // Both devices may judge the timeout, but just the one on turn reports it. The receiver then
  // takes the turn and answers with BeginTurn, so the room's turn has a single writer.
  if (onTurn == gameLogic.myPlayerNumber) RaiseEvent(MultiplayerEventCodes::TurnEndTimerExpire);
}

void TandemConnection::OnVARComplete() {
  shotPending_ = false;
  turns_.ResetTimer();
  // The match controller has already decided who plays next; that goes into the room before
  // OnTurnBegin, which reads the turn back from there.
  turns_.SetTurn(gm_.CurrentTurn());
  OnTurnBegin();
  RaiseEvent(MultiplayerEventCodes::BeginTurn);
}

void TandemConnection::StreamStick() {
  // Rescheduled before the early returns, so the stream keeps ticking through the opponent's turns
  // and resumes by itself on this player's.
  stickStream_ = scheduler_.After(STICK_STREAM_INTERVAL, [this] { StreamStick(); });
  if (gameLogic.myPlayerNumber == Players::None || gameLogic.myPlayerNumber != turns_.GetCurrentTurn()) return;
  if (!stick.aim) return;
  const auto [yaw, depth] = stick.aim();
  client_.Rpc(std::string(RPC_MOVE_CUE_STICK), {yaw, depth});
}

void TandemConnection::PlayAgainPressed() {
  // The second player to press sends the acknowledgement and loads after REMATCH_DELAY. The first
  // one waits, and loads when that acknowledgement arrives in Act.
  if (opponentWantsToPlay) {
    RaiseEvent(MultiplayerEventCodes::PlayAgainAck);
    pending_.push_back(scheduler_.After(REMATCH_DELAY, [this] { LoadPlayAgainScene(); }));
    return;
  }
  screens_.ShowWaitingForRematch(gm_.DisplayName(gameLogic.otherPlayerNumber));
  iWantToPlayAgain = true;
  RaiseEvent(MultiplayerEventCodes::PlayAgain);
}

void TandemConnection::LoadPlayAgainScene() {
  // Both devices derive the same name from the room they share, such as "ab12" giving "ab12pg".
  // The flag is true for player one alone, so the two take different roles.
  screens_.LoadPlayAgainScene({currentRoomId + "pg", gameLogic.myPlayerNumber == Players::PlayerOne});
}

void TandemConnection::SendEmoji(int id) {
  RaiseEvent(MultiplayerEventCodes::SendEmoji, int32_t{id});
  LogAnalyticsEvent("EmojiUsed", {{"emojiID", std::to_string(id)}});
}
void TandemConnection::SendTextMessage(int id) {
  RaiseEvent(MultiplayerEventCodes::SendText, int32_t{id});
  LogAnalyticsEvent("TextUsed", {{"textID", std::to_string(id)}});
}
void TandemConnection::SendPotSelection(int potNumber) {
  // Takes a pocket number from 1 to 6, the range the receiver accepts, not the controller's
  // zero-based index.
  RaiseEvent(MultiplayerEventCodes::CalledPot, int32_t{potNumber});
}

// ---------------------------------------------------------------- the stroke component's side

void TandemConnection::OnCueHit(const CueHitInfo& info) {
  // The stroke has been played in time, so the clock stops while the other device replays it. The
  // two flags are set before CueHit goes out, ready for its answer.
  turnClockRunning_ = false;
  screens_.StopTurnClockDisplay();
  waitingForAck = true;
  shotPending_ = true;
  RaiseEvent(MultiplayerEventCodes::CueHit, info);
}

void TandemConnection::OnSimulationComplete(const GameState& state) {
  RaiseEvent(MultiplayerEventCodes::SimulationComplete, state);
}
void TandemConnection::OnVARProceed() { RaiseEvent(MultiplayerEventCodes::VARProceed); }
void TandemConnection::OnVARDenial(const GameState& state) { RaiseEvent(MultiplayerEventCodes::VARDenial, state); }
void TandemConnection::OnVARAck() { RaiseEvent(MultiplayerEventCodes::VARProceedAck); }

void TandemConnection::OnEnableCueStick(bool enable) {
  if (gm_.AIEnabled || gm_.GameMode != GameModes::PlayOnline) return;
  client_.Rpc(std::string(RPC_ENABLE_CUE_STICK), {enable});
}

void TandemConnection::OnCueBallMoved() {
  // Without a position source there is nothing to send, as when no table is attached.
  if (gm_.AIEnabled || gm_.GameMode != GameModes::PlayOnline || !stick.cueBallPosition) return;
  const Vector3 p = stick.cueBallPosition();
  client_.Rpc(std::string(RPC_MOVE_CUE_BALL), {p.x, p.y, p.z});
}

}  // namespace orv
