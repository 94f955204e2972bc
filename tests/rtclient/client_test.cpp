// The game's realtime client against a real orvanel-server: matchmaking, ordered events and
// calls, properties with compare-and-set, and a lost link with a rejoin.
#include <cmath>

#include "RtClientFixture.h"

namespace orv::rtclienttest {

RealtimeServer* RtClientFixture::server_ = nullptr;

namespace {
std::vector<uint8_t> Bytes(int i) { return {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 0, 0xFF}; }
}  // namespace

TEST_F(RtClientFixture, RandomSearchFindsOnlyAMatchingVisibleRoom) {
  Peer& a = Connected("rs-a");
  Peer& b = Connected("rs-b");
  // Nobody waits yet: the search fails with the code the game acts on.
  ASSERT_TRUE(b.client.JoinRandomRoom({{"room", std::string("rs")}}));
  ASSERT_TRUE(Until([&] { return b.seen.failCode != 0; }));
  EXPECT_EQ(b.seen.failCode, REALTIME_NO_RANDOM_MATCH);

  RoomOptions o;
  o.customProperties = {{"version", std::string("1.0")}, {"room", std::string("rs")}};
  o.propertiesListedInLobby = {"version", "room"};
  ASSERT_TRUE(a.client.CreateRoom("", o));
  ASSERT_TRUE(Until([&] { return a.client.InRoom(); }));
  EXPECT_EQ(a.seen.calls, (std::vector<std::string>{"connected", "created", "joined"}));
  EXPECT_TRUE(a.client.IsMasterClient());

  // Another room key does not match; the right one does.
  b.seen.failCode = 0;
  ASSERT_TRUE(b.client.JoinRandomRoom({{"room", std::string("other")}}));
  ASSERT_TRUE(Until([&] { return b.seen.failCode != 0; }));
  EXPECT_EQ(b.seen.failCode, REALTIME_NO_RANDOM_MATCH);
  ASSERT_TRUE(b.client.JoinRandomRoom({{"room", std::string("rs")}, {"version", std::string("1.0")}}));
  ASSERT_TRUE(Until([&] { return b.client.InRoom() && a.client.PlayerCount() == 2; }));
  EXPECT_EQ(b.client.RoomName(), a.client.RoomName());
  EXPECT_NE(b.client.LocalActor(), a.client.LocalActor());
  EXPECT_FALSE(b.client.IsMasterClient());
  EXPECT_TRUE(a.seen.Saw("entered:" + std::to_string(b.client.LocalActor())));
  EXPECT_EQ(b.client.RoomProperty("room"), std::optional<RealtimeValue>(std::string("rs")));
  EXPECT_EQ(b.client.PlayerCount(), 2);
}

TEST_F(RtClientFixture, NamedRoomsAnswerTheGamesCodes) {
  Peer& a = Connected("nr-a");
  Peer& b = Connected("nr-b");
  Peer& c = Connected("nr-c");
  RoomOptions hidden;
  hidden.isVisible = false;
  const std::string name = "friends-" + std::to_string(::getpid());
  ASSERT_TRUE(a.client.CreateRoom(name, hidden));
  ASSERT_TRUE(Until([&] { return a.client.InRoom(); }));
  EXPECT_EQ(a.client.RoomName(), name);

  struct Case {
    const char* what;
    std::function<bool()> call;
    int code;
  };
  const std::vector<Case> cases = {
      {"no such room", [&] { return b.client.JoinRoom(name + "-x"); }, REALTIME_ROOM_NOT_FOUND},
      {"name taken", [&] { return b.client.CreateRoom(name, hidden); }, REALTIME_ROOM_EXISTS},
      {"hidden room is not found at random", [&] { return b.client.JoinRandomRoom({}); }, REALTIME_NO_RANDOM_MATCH},
  };
  for (const auto& k : cases) {
    b.seen.failCode = 0;
    ASSERT_TRUE(k.call()) << k.what;
    ASSERT_TRUE(Until([&] { return b.seen.failCode != 0; })) << k.what;
    EXPECT_EQ(b.seen.failCode, k.code) << k.what;
  }
  ASSERT_TRUE(b.client.JoinRoom(name));
  ASSERT_TRUE(Until([&] { return b.client.InRoom(); }));
  ASSERT_TRUE(c.client.JoinRoom(name));
  ASSERT_TRUE(Until([&] { return c.seen.failCode != 0; }));
  EXPECT_EQ(c.seen.failCode, REALTIME_ROOM_FULL);
  // Calls that need a room are refused at once, not answered later.
  EXPECT_FALSE(c.client.RaiseEvent(1, {}));
  EXPECT_FALSE(c.client.SetRoomProperties({{"k", 1}}));
}

TEST_F(RtClientFixture, EventsAndCallsArriveInOrder) {
  const auto [pa, pb] = Pair("ev");
  Peer* a = pa;  // plain variables: clang lambdas do not capture structured bindings
  Peer* b = pb;
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(a->client.RaiseEvent(static_cast<uint8_t>(i % 7 + 1), Bytes(i)));
  ASSERT_TRUE(a->client.Rpc("MoveCueStick", {true, int32_t{-7}, 1.25f}));
  ASSERT_TRUE(Until([&] { return b->seen.events.size() == 300 && !b->seen.rpcs.empty(); }));
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(b->seen.events[static_cast<size_t>(i)].first, i % 7 + 1);
    EXPECT_EQ(b->seen.events[static_cast<size_t>(i)].second, Bytes(i)) << "event " << i;
  }
  ASSERT_EQ(b->seen.rpcs.size(), 1u);
  EXPECT_EQ(b->seen.rpcs[0].first, "MoveCueStick");
  EXPECT_EQ(b->seen.rpcs[0].second, (std::vector<RpcArg>{true, int32_t{-7}, 1.25f}));
  // The sender gets neither its own events nor its calls; removing cached events delivers nothing.
  ASSERT_TRUE(a->client.RemoveCachedEvents(3));
  Settle();
  EXPECT_TRUE(a->seen.events.empty());
  EXPECT_EQ(b->seen.events.size(), 300u);
  // What the service would close the connection for is refused here, and the link stays.
  EXPECT_FALSE(a->client.RaiseEvent(1, std::vector<uint8_t>(9000)));
  EXPECT_FALSE(a->client.SetRoomProperties({{std::string(65, 'k'), 1}}));
  EXPECT_FALSE(a->client.SetRoomProperties({{"k", std::string(1025, 'v')}}));
  EXPECT_FALSE(a->client.Rpc(std::string(65, 'r'), {}));
  Settle();
  EXPECT_TRUE(a->client.InRoom());
  // Both seats read one server clock.
  const auto diff = static_cast<int32_t>(a->client.ServerTimeMs() - b->client.ServerTimeMs());
  EXPECT_LT(std::abs(diff), 200);
}

TEST_F(RtClientFixture, PropertiesWithCompareAndSet) {
  const auto [pa, pb] = Pair("cas");
  Peer* a = pa;
  Peer* b = pb;
  ASSERT_TRUE(a->client.SetRoomProperties({{"CurrentTurn", 1}}));
  EXPECT_EQ(a->client.RoomProperty("CurrentTurn"), std::optional<RealtimeValue>(1));  // at once, here
  ASSERT_TRUE(Until([&] { return b->client.RoomProperty("CurrentTurn") == std::optional<RealtimeValue>(1); }));

  // Both seats try to move the turn from 1: one write wins, the other is refused.
  ASSERT_TRUE(a->client.SetRoomProperties({{"CurrentTurn", 2}}, {{"CurrentTurn", 1}}));
  ASSERT_TRUE(b->client.SetRoomProperties({{"CurrentTurn", 3}}, {{"CurrentTurn", 1}}));
  ASSERT_TRUE(Until([&] { return a->seen.refused.size() + b->seen.refused.size() == 1; }));
  Settle();
  const bool aWon = b->seen.refused.size() == 1;
  const RealtimeValue winner = aWon ? 2 : 3;
  EXPECT_EQ(a->client.RoomProperty("CurrentTurn"), std::optional<RealtimeValue>(winner));
  EXPECT_EQ(b->client.RoomProperty("CurrentTurn"), std::optional<RealtimeValue>(winner));
  EXPECT_EQ((aWon ? b : a)->seen.refused[0], (RealtimeProperties{{"CurrentTurn", aWon ? 3 : 2}}));
  // A refused compare-and-set did not change the refused seat's view on its own.
  EXPECT_EQ(a->seen.changes.back(), (RealtimeProperties{{"CurrentTurn", winner}}));
}

TEST_F(RtClientFixture, ADroppedSeatRejoinsAndGetsWhatItMissedOnce) {
  const auto [pa, pb] = Pair("rejoin");
  Peer* a = pa;
  Peer* b = pb;
  for (int i = 0; i < 3; ++i) a->client.RaiseEvent(1, Bytes(i));
  ASSERT_TRUE(Until([&] { return b->seen.events.size() == 3; }));
  Settle();  // the acknowledgement reaches the service

  b->client.CutLink();
  ASSERT_TRUE(Until([&] { return b->seen.Saw("disconnected"); }));
  const std::string heldSeat = "left:" + std::to_string(b->client.LocalActor()) + ":held";
  ASSERT_TRUE(Until([&] { return a->seen.Saw(heldSeat); }));
  EXPECT_FALSE(b->client.InRoom());
  EXPECT_FALSE(b->client.RaiseEvent(9, {}));  // nothing is sent without a link
  for (int i = 3; i < 8; ++i) a->client.RaiseEvent(1, Bytes(i));
  a->client.SetRoomProperties({{"while-away", 5}});

  ASSERT_TRUE(b->client.ReconnectAndRejoin());
  ASSERT_TRUE(Until([&] { return b->client.InRoom() && b->seen.events.size() >= 8; }));
  Settle();
  ASSERT_EQ(b->seen.events.size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(b->seen.events[static_cast<size_t>(i)].second, Bytes(i)) << "event " << i;
  EXPECT_EQ(b->client.RoomProperty("while-away"), std::optional<RealtimeValue>(5));
  EXPECT_EQ(b->client.Rejoins(), 1);
  EXPECT_TRUE(a->seen.Saw("rejoined:" + std::to_string(b->client.LocalActor())));

  // A second drop replays only what came after the first rejoin.
  a->client.RaiseEvent(1, Bytes(8));
  ASSERT_TRUE(Until([&] { return b->seen.events.size() == 9; }));
  Settle();
  b->client.CutLink();
  ASSERT_TRUE(Until([&] { return !b->client.IsConnected(); }));
  a->client.RaiseEvent(1, Bytes(9));
  Settle();
  ASSERT_TRUE(b->client.ReconnectAndRejoin());
  ASSERT_TRUE(Until([&] { return b->seen.events.size() >= 10; }));
  Settle();
  EXPECT_EQ(b->seen.events.size(), 10u);
  EXPECT_EQ(b->seen.events.back().second, Bytes(9));
}

TEST_F(RtClientFixture, ARequestedDisconnectGivesTheSeatUp) {
  const auto [pa, pb] = Pair("quit");
  Peer* a = pa;
  Peer* b = pb;
  b->client.Disconnect();
  EXPECT_FALSE(b->client.IsConnected());
  ASSERT_TRUE(Until([&] { return a->seen.Saw("left:" + std::to_string(b->client.LocalActor()) + ":gone"); }));
  EXPECT_TRUE(b->seen.Saw("disconnected"));
  EXPECT_FALSE(b->client.ReconnectAndRejoin());  // nothing to go back to
  EXPECT_EQ(a->client.PlayerCount(), 1);
}

TEST_F(RtClientFixture, ConnectFailuresAreReported) {
  WsRealtimeClient c;
  Recorder seen;
  c.SetListener(&seen);
  EXPECT_FALSE(c.Connect({"http://127.0.0.1:1/", "1.0", "t", "p"}));
  // A closed port, then a ticket the service refuses: both end in OnDisconnected.
  for (const RealtimeSettings& s : {RealtimeSettings{"ws://127.0.0.1:1", "1.0", "t", "p"},
                                    RealtimeSettings{server_->RealtimeUrl(), "1.0", "not-a-ticket", "p"}}) {
    seen.calls.clear();
    ASSERT_TRUE(c.Connect(s));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!seen.Saw("disconnected") && std::chrono::steady_clock::now() < end) {
      c.Service();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(seen.calls, std::vector<std::string>{"disconnected"}) << s.address;
    EXPECT_FALSE(c.IsConnected());
  }
}

}  // namespace orv::rtclienttest
