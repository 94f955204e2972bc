// The connection controller's bookkeeping of match messages and the loopback service's room
// semantics that the controller relies on.
#include <gtest/gtest.h>

#include "game/match/GameManager.h"
#include "game/online/TandemConnection.h"
#include "host/headless/LoopbackRealtime.h"
#include "host/headless/ManualClock.h"
#include "tests/online/OnlineMatchFixture.h"

namespace orv {
namespace {

struct Recorder : IRealtimeListener {
  std::vector<std::string> seen;
  void OnJoinRandomFailed(int code, const std::string&) override { seen.push_back("random-failed " + std::to_string(code)); }
  void OnJoinRoomFailed(int code, const std::string&) override { seen.push_back("join-failed " + std::to_string(code)); }
  void OnJoinedRoom() override { seen.push_back("joined"); }
  void OnPlayerEntered(const RoomPlayer&) override { seen.push_back("entered"); }
  void OnPlayerLeft(const RoomPlayer& p) override { seen.push_back(p.inactive ? "dropped" : "left"); }
  void OnPlayerRejoined(const RoomPlayer&) override { seen.push_back("rejoined"); }
  void OnEvent(uint8_t code, const std::vector<uint8_t>&, int) override { seen.push_back("event " + std::to_string(code)); }
  void OnRpc(const std::string& name, const std::vector<RpcArg>&, int) override { seen.push_back("rpc " + name); }
  void OnRoomPropertiesChanged(const RealtimeProperties&) override { seen.push_back("props"); }
  void OnRoomPropertiesRefused(const RealtimeProperties&) override { seen.push_back("refused"); }
  void OnDisconnected(const std::string&) override { seen.push_back("disconnected"); }
};

// One connection controller in a room with a raw client that plays the other seat.
class ConnectionFixture : public ::testing::Test {
 protected:
  ConnectionFixture() : scheduler(clock), me(hub.NewClient()), other(hub.NewClient()), tandem(*me, gm, scheduler, screens) {
    gm.GameMode = GameModes::PlayOnline;
    gm.Init();
    other->SetListener(&otherSide);
    me->Connect({});
    other->Connect({});
    me->CreateRoom("r1", tandem.MakeRoomOptions(false));
    other->JoinRoom("r1");
    Pump();
    // The room's second seat made a match: the names went out. Each test starts from empty stacks.
    EXPECT_EQ(tandem.matchingStatus, MatchingStatus::MatchFound);
    EXPECT_EQ(tandem.sender.size(), 1u);
    tandem.sender.clear();
    otherSide.seen.clear();
  }
  void Pump() {
    for (int i = 0; i < 3; ++i) {
      me->Service();
      other->Service();
    }
  }
  void Send(uint8_t code, const std::vector<uint8_t>& content = {}) {
    other->RaiseEvent(code, content);
    Pump();
  }

  test::CapturedLog log;
  ManualClock clock;
  Scheduler scheduler;
  LoopbackRealtimeHub hub;
  std::unique_ptr<LoopbackRealtimeClient> me, other;
  Recorder otherSide;
  GameManager gm;
  ITandemScreens screens;
  TandemConnection tandem;
};

TEST_F(ConnectionFixture, TrackedCodesAreKeptAndTheRestAreNot) {
  Send(static_cast<uint8_t>(MultiplayerEventCodes::LoadedGamePlayScene));
  Send(static_cast<uint8_t>(MultiplayerEventCodes::CalledPot), EncodeEventContent(int32_t{3}));
  EXPECT_EQ(tandem.receiver.size(), 2u);
  EXPECT_EQ(gm.selectedPocket, 3);
  EXPECT_EQ(hub.CacheRemovals("r1"), 2);  // one removal request per tracked receipt, never delivered
  EXPECT_TRUE(otherSide.seen.empty());

  Send(static_cast<uint8_t>(MultiplayerEventCodes::SendCueStickInUse), EncodeEventContent(int32_t{7}));
  Send(static_cast<uint8_t>(MultiplayerEventCodes::SendEmoji), EncodeEventContent(int32_t{2}));
  Send(30);
  EXPECT_EQ(tandem.receiver.size(), 2u);
  ASSERT_TRUE(tandem.TurnManager().opponentDetails);
  EXPECT_EQ(tandem.TurnManager().opponentDetails->cueStickId, 7);

  tandem.SendEmoji(1);
  tandem.SendPotSelection(2);
  Pump();
  EXPECT_EQ(tandem.sender.size(), 1u);  // only the called pocket is tracked
  EXPECT_EQ(otherSide.seen, (std::vector<std::string>{"event 18", "event 15"}));
}

TEST_F(ConnectionFixture, RejectedPayloadChangesNothing) {
  Send(static_cast<uint8_t>(MultiplayerEventCodes::CalledPot), EncodeEventContent(int32_t{9}));
  Send(static_cast<uint8_t>(MultiplayerEventCodes::SimulationComplete), {'M', 0, 4, 0, 0, 0, 9});
  Send(static_cast<uint8_t>(MultiplayerEventCodes::ExchangeNames), {'N', 0, 14, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1});
  EXPECT_TRUE(tandem.receiver.empty());
  EXPECT_EQ(gm.selectedPocket, 0);
  EXPECT_FALSE(tandem.TurnManager().opponentDetails);
  EXPECT_EQ(hub.CacheRemovals("r1"), 0);
  EXPECT_TRUE(log.Has("rejected"));
}

TEST_F(ConnectionFixture, AgainstTheComputerNothingIsSent) {
  gm.AIEnabled = true;
  tandem.SendPotSelection(2);
  tandem.OnCueHit({});
  tandem.OnVARProceed();
  Pump();
  EXPECT_TRUE(tandem.sender.empty());
  EXPECT_TRUE(otherSide.seen.empty());
}

TEST_F(ConnectionFixture, VoiceFollowsTheMatchRoomAndNeverRunsAgainstTheComputer) {
  ChorusVoice voice(me.get(), nullptr, nullptr);
  tandem.AttachVoice(&voice);
  tandem.OnMatchSceneLoaded();
  EXPECT_TRUE(voice.InChannel());
  EXPECT_EQ(voice.Channel(), "r1");
  tandem.OnStopRecording();  // the microphone toggles off, then on
  EXPECT_TRUE(tandem.micOffMarker && voice.isMuteMic());
  tandem.OnStopRecording();
  EXPECT_FALSE(tandem.micOffMarker || voice.isMuteMic());
  tandem.DisconnectChorus();  // the results page opened
  EXPECT_FALSE(voice.InChannel());
  tandem.OnStartRecording();
  EXPECT_TRUE(voice.InChannel());
  hub.DropLink(*me);
  Pump();
  EXPECT_FALSE(voice.InChannel());  // every disconnect leaves the channel

  ChorusVoice idle(other.get(), nullptr, nullptr);
  gm.AIEnabled = true;
  tandem.AttachVoice(&idle);
  tandem.OnMatchSceneLoaded();
  tandem.OnMuteSpeaker();
  EXPECT_TRUE(tandem.speakerOffMarker);  // the marker still toggles
  EXPECT_FALSE(idle.InChannel() || idle.isMuteSpeaker());
  tandem.AttachVoice(nullptr);
}

TEST_F(ConnectionFixture, AnOpponentBackWhileThisDeviceWasAwayIsNotDeclaredGone) {
  tandem.OnMatchSceneLoaded();
  auto run = [&](double seconds) {
    for (double t = 0; t < seconds; t += 0.5) {
      clock.Advance(0.5);
      scheduler.Update();
      Pump();
    }
  };
  hub.DropLink(*other);  // the opponent goes: its quit clock starts here
  Pump();
  ASSERT_EQ(tandem.matchingStatus, MatchingStatus::OpponentLeft);
  hub.DropLink(*me);     // then this device's link goes too
  Pump();
  hub.RestoreLink(*other);
  ASSERT_TRUE(other->ReconnectAndRejoin());  // the opponent comes back while this device is away
  Pump();
  hub.RestoreLink(*me);
  run(5);  // this device's own reconnect routine rejoins
  ASSERT_TRUE(me->InRoom());
  run(30);  // past the quit limit of the opponent's first leave
  EXPECT_NE(tandem.matchingStatus, MatchingStatus::OpponentQuit);
  EXPECT_FALSE(gm.isGameover);

  hub.DropLink(*other);  // away again, and this time for good: it loses
  Pump();
  run(QUIT_LIMIT + 1);
  EXPECT_EQ(tandem.matchingStatus, MatchingStatus::OpponentQuit);
}

TEST_F(ConnectionFixture, ResendGoesOutLatestFirstForWhatTheOtherMissed) {
  tandem.RaiseEvent(MultiplayerEventCodes::LetsStart);
  tandem.RaiseEvent(MultiplayerEventCodes::VARProceed);
  tandem.RaiseEvent(MultiplayerEventCodes::BeginTurn);
  Pump();
  otherSide.seen.clear();
  other->Rpc(std::string(RPC_RECEIVER_COUNT), {int32_t{1}});
  Pump();
  EXPECT_EQ(otherSide.seen, (std::vector<std::string>{"event 5", "event 10"}));
  EXPECT_EQ(tandem.sender.size(), 3u);
  otherSide.seen.clear();
  other->Rpc(std::string(RPC_RECEIVER_COUNT), {int32_t{5}});
  other->Rpc(std::string(RPC_RECEIVER_COUNT), {int32_t{-1}});
  other->Rpc(std::string(RPC_RECEIVER_COUNT), {1.0f});
  Pump();
  EXPECT_TRUE(otherSide.seen.empty());
}

TEST(LoopbackRealtime, RoomsSeatsAndOrderedDelivery) {
  LoopbackRealtimeHub hub;
  auto a = hub.NewClient(), b = hub.NewClient();
  Recorder ra, rb;
  a->SetListener(&ra);
  b->SetListener(&rb);
  auto pump = [&] {
    for (int i = 0; i < 3; ++i) a->Service(), b->Service();
  };
  a->Connect({});
  b->Connect({});
  RoomOptions options;
  options.customProperties = {{"version", std::string("1")}, {"room", std::string("3")}};
  options.propertiesListedInLobby = {"version", "room"};
  a->JoinRandomRoom({{"version", std::string("1")}});
  b->JoinRoom("nope");
  pump();
  EXPECT_EQ(ra.seen, (std::vector<std::string>{"random-failed 32760"}));
  EXPECT_EQ(rb.seen, (std::vector<std::string>{"join-failed 32758"}));
  a->CreateRoom("", options);
  b->JoinRandomRoom({{"version", std::string("2")}});  // another version never meets this room
  pump();
  b->JoinRandomRoom({{"version", std::string("1")}, {"room", std::string("3")}});
  pump();
  EXPECT_EQ(a->PlayerCount(), 2);
  EXPECT_TRUE(a->IsMasterClient());
  EXPECT_FALSE(b->IsMasterClient());
  ra.seen.clear();

  // A dropped seat keeps what was sent to it and gets it after its rejoin, in order, once.
  hub.DropLink(*b);
  a->RaiseEvent(1, {});
  a->SetRoomProperties({{"CurrentTurn", int32_t{1}}});
  a->Rpc("MoveCueStick", {1.0f, 2.0f});  // remote calls are not kept
  a->RaiseEvent(2, {});
  pump();
  EXPECT_TRUE(b->ReconnectAndRejoin());  // the link is still down: the attempt fails
  pump();
  hub.RestoreLink(*b);
  rb.seen.clear();
  EXPECT_TRUE(b->ReconnectAndRejoin());
  pump();
  EXPECT_EQ(rb.seen, (std::vector<std::string>{"joined", "event 1", "props", "event 2"}));
  EXPECT_EQ(ra.seen, (std::vector<std::string>{"dropped", "props", "rejoined"}));
  EXPECT_EQ(std::get<int32_t>(*b->RoomProperty("CurrentTurn")), 1);

  // Compare-and-set: a write against a stale value is refused and changes nothing.
  rb.seen.clear();
  b->SetRoomProperties({{"CurrentTurn", int32_t{0}}}, {{"CurrentTurn", int32_t{0}}});
  pump();
  EXPECT_EQ(rb.seen, (std::vector<std::string>{"refused"}));
  EXPECT_EQ(std::get<int32_t>(*a->RoomProperty("CurrentTurn")), 1);

  // A seat away past the time-to-live is given up.
  ra.seen.clear();
  hub.DropLink(*b);
  hub.AdvanceMs(60000);
  pump();
  EXPECT_EQ(ra.seen, (std::vector<std::string>{"dropped", "left"}));
  EXPECT_EQ(a->PlayerCount(), 1);
}

}  // namespace
}  // namespace orv
