// Inside a room: events, calls and properties between the two seats, in order; drops, rejoins
// with the missed messages delivered once; time-to-live, leaving and the master client.
#include <atomic>
#include <thread>

#include "Fixture.h"

namespace orv::rttest {
namespace {

namespace codes = realtime::codes;
using realtime::Cache;
using realtime::PropValue;

struct Pair {
  std::unique_ptr<RealtimeClient> a, b;
  std::string room;
  std::uint8_t actorA = 0, actorB = 0;
};

// Two players in a named room; A created it.
Pair seat(const ServerRun& srv, const std::string& tag, realtime::Props props = {}) {
  static std::atomic<int> n{0};
  Pair p;
  p.room = tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++n);
  p.a = srv.client(p.room + "-a");
  p.b = srv.client(p.room + "-b");
  auto o = gameRoom("1.0", "k", p.room);
  for (auto& kv : props) o.props.push_back(kv);
  p.a->create(o);
  p.actorA = p.a->expect(Kind::Joined).actor;
  p.b->join(p.room);
  p.actorB = p.b->expect(Kind::Joined).actor;
  p.a->expect(Kind::PlayerEntered);
  return p;
}

PropValue prop(const realtime::Props& props, const char* key) {
  const auto* v = realtime::findProp(props, key);
  return v ? *v : PropValue{};
}

std::string payloadOf(int i) { return "m" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 40), '.'); }

TEST(Room, EventsArriveInOrderAtTheOtherSeatOnlyAndCacheRemovalsAreNeverDelivered) {
  auto p = seat(sharedServer(), "events");
  for (int i = 0; i < 300; ++i) {
    p.a->raise(static_cast<std::uint8_t>(1 + i % 21), payloadOf(i));
    if (i % 7 == 0) p.a->raise(static_cast<std::uint8_t>(1 + i % 15), "", Cache::Remove);
  }
  for (int i = 0; i < 300; ++i) {
    const auto m = p.b->next();
    ASSERT_EQ(m.kind, Kind::Event) << i;
    EXPECT_EQ(m.sender, p.actorA);
    EXPECT_EQ(m.code, 1 + i % 21);
    ASSERT_EQ(m.payload, payloadOf(i));
  }
  EXPECT_TRUE(p.b->silent());
  EXPECT_TRUE(p.a->silent(50ms));  // nothing comes back to the sender

  // Code 199 and binary payloads pass as they are.
  const std::string binary("\0\xff\x80\x01", 4);
  p.b->raise(199, binary);
  const auto back = p.a->expect(Kind::Event);
  EXPECT_EQ(back.code, 199);
  EXPECT_EQ(back.payload, binary);
}

TEST(Room, CachedEventsReachALaterJoinerUntilRemoved) {
  auto& srv = sharedServer();
  auto a = srv.client("cache-a");
  const auto name = "cache-room-" + std::to_string(::getpid());
  a->create(gameRoom("1.0", "k", name));
  a->expect(Kind::Joined);
  a->raise(1, "kept", Cache::Add);
  a->raise(2, "kept too", Cache::Add);
  a->raise(1, "", Cache::Remove);
  // A's messages reach the room in order; its answer to a later request shows the three have
  // been applied before B comes (B's join takes another path into the room).
  a->setVisible(true);
  a->expect(Kind::Done);
  auto b = srv.client("cache-b");
  b->join(name);
  b->expect(Kind::Joined);
  const auto m = b->next();
  EXPECT_EQ(m.code, 2);
  EXPECT_EQ(m.payload, "kept too");
  EXPECT_TRUE(b->silent());
}

TEST(Room, RemoteCallsGoToTheOtherSeatAndAreNotKeptForAnAbsentOne) {
  auto& srv = sharedServer();
  auto p = seat(srv, "rpc");
  p.a->rpc("MoveCueStick", std::string("\x42\x34\x00\x00\xbf\x9c\x08\x31", 8));
  const auto call = p.b->expect(Kind::RpcCall);
  EXPECT_EQ(call.text, "MoveCueStick");
  EXPECT_EQ(call.payload.size(), 8u);
  EXPECT_EQ(call.sender, p.actorA);
  EXPECT_TRUE(p.a->silent(50ms));

  p.b->drop();
  p.a->expect(Kind::PlayerLeft);
  p.a->rpc("MoveCueStick", "stale");
  p.a->raise(7, "kept");
  auto b = srv.client(p.room + "-b");
  b->rejoin(p.room, p.b->lastSeq());
  b->expect(Kind::Joined);
  const auto m = b->next();
  EXPECT_EQ(m.kind, Kind::Event);  // the call was not kept; the event was
  EXPECT_EQ(m.payload, "kept");
}

TEST(Room, PropertiesCompareAndSetAndArriveInLineWithEvents) {
  auto p = seat(sharedServer(), "props", {{"CurrentTurn", 0}});
  // Compare-and-set: the expected value must hold.
  auto req = p.a->setProperties({{"CurrentTurn", 1}}, {{"CurrentTurn", 1}});
  auto refused = p.a->next();
  EXPECT_EQ(refused.kind, Kind::Error);
  EXPECT_EQ(refused.req, req);
  EXPECT_EQ(refused.error, codes::PropertiesConflict);
  EXPECT_TRUE(p.b->silent(100ms));  // a refused write changes nothing and tells no one

  // The game's hand-over: turn, clock and BeginTurn, in that order, interleaved many times.
  for (int i = 0; i < 50; ++i) {
    p.a->setProperties({{"CurrentTurn", (i + 1) % 2}}, {{"CurrentTurn", i % 2}});
    p.a->setProperties({{"TurnStartTimeStamp", i * 1000}});
    p.a->raise(5, std::to_string(i));
  }
  for (int i = 0; i < 50; ++i) {
    auto turn = p.b->next();
    ASSERT_EQ(turn.kind, Kind::PropertiesChanged) << i;
    EXPECT_EQ(turn.sender, p.actorA);
    EXPECT_EQ(prop(turn.props, "CurrentTurn"), PropValue((i + 1) % 2));
    auto clock = p.b->next();
    ASSERT_EQ(clock.kind, Kind::PropertiesChanged);
    EXPECT_EQ(prop(clock.props, "TurnStartTimeStamp"), PropValue(i * 1000));
    auto begin = p.b->next();
    ASSERT_EQ(begin.kind, Kind::Event);
    EXPECT_EQ(begin.payload, std::to_string(i));
  }
  // The writer sees its own changes and an answer to each write.
  int notices = 0, dones = 0;
  for (int i = 0; i < 200; ++i) {
    auto m = p.a->next();
    notices += m.kind == Kind::PropertiesChanged;
    dones += m.kind == Kind::Done;
  }
  EXPECT_EQ(notices, 100);
  EXPECT_EQ(dones, 100);

  // Two writers racing on the same expected value: exactly one wins.
  p.a->setProperties({{"CurrentTurn", 7}}, {{"CurrentTurn", 0}});
  p.b->setProperties({{"CurrentTurn", 8}}, {{"CurrentTurn", 0}});
  int wins = 0;
  for (auto* c : {p.a.get(), p.b.get()}) {
    for (;;) {
      auto m = c->next();
      if (m.kind == Kind::Done) ++wins;
      if (m.kind == Kind::Done || m.kind == Kind::Error) break;
    }
  }
  EXPECT_EQ(wins, 1);
  // A late joiner, or a rejoiner, reads the current properties in its join answer.
  p.b->drop();
  auto b = sharedServer().client(p.room + "-b");
  b->rejoin(p.room, 0);
  const auto joined = b->expect(Kind::Joined);
  const auto turn = prop(joined.props, "CurrentTurn");
  EXPECT_TRUE(turn == PropValue(7) || turn == PropValue(8));
}

TEST(Room, EachRoomCarriesTheServersMatchIdThatNoClientMayWrite) {
  const auto& srv = sharedServer();
  std::vector<std::string> ids;
  for (int i = 0; i < 2; ++i) {
    const std::string name = "match-id-" + std::to_string(::getpid()) + "-" + std::to_string(i);
    auto a = srv.client(name + "-a"), b = srv.client(name + "-b");
    a->create(gameRoom("1.0", "1", name));
    const auto joinedA = a->expect(Kind::Joined);
    b->join(name);
    const auto joinedB = b->expect(Kind::Joined);
    const auto id = prop(joinedA.props, "MatchId");
    ASSERT_TRUE(std::holds_alternative<std::string>(id));
    EXPECT_EQ(std::get<std::string>(id).size(), 25u);
    EXPECT_EQ(prop(joinedB.props, "MatchId"), id);
    ids.push_back(std::get<std::string>(id));
    const auto req = b->setProperties({{"MatchId", std::string("m-forged")}});
    const auto refused = b->expect(Kind::Error);
    EXPECT_EQ(refused.req, req);
    EXPECT_EQ(refused.error, codes::InvalidValue);
  }
  EXPECT_NE(ids[0], ids[1]);
}

TEST(Room, ADroppedSeatGetsWhatWasSentMeanwhileInOrderExactlyOnce) {
  auto& srv = sharedServer();
  auto p = seat(srv, "rejoin");
  p.a->raise(1, "before");
  EXPECT_EQ(p.b->expect(Kind::Event).payload, "before");
  const auto seen = p.b->lastSeq();

  // A sends right as B's connection dies: some of it may be written into the dead
  // connection; the rejoin with B's last number still gets every message once.
  p.b->drop();
  for (int i = 0; i < 40; ++i) {
    p.a->raise(5, payloadOf(i));
    if (i == 20) p.a->setProperties({{"CurrentTurn", 1}});
  }
  const auto left = p.a->expect(Kind::PlayerLeft);
  EXPECT_EQ(left.actor, p.actorB);
  EXPECT_TRUE(left.inactive);
  EXPECT_EQ(left.players, 2);  // the seat is held
  EXPECT_EQ(left.active, 1);

  auto b = srv.client(p.room + "-b");
  b->rejoin(p.room, seen);
  const auto joined = b->expect(Kind::Joined);
  EXPECT_EQ(joined.how, 2);
  EXPECT_EQ(joined.actor, p.actorB);
  EXPECT_EQ(joined.seq, seen);
  for (int i = 0; i < 40; ++i) {
    auto m = b->next();
    if (i == 21) {
      ASSERT_EQ(m.kind, Kind::PropertiesChanged);
      m = b->next();
    }
    ASSERT_EQ(m.kind, Kind::Event) << i;
    ASSERT_EQ(m.payload, payloadOf(i));
  }
  EXPECT_TRUE(b->silent());
  const auto back = p.a->expect(Kind::PlayerRejoined);
  EXPECT_EQ(back.actor, p.actorB);
  EXPECT_EQ(back.active, 2);

  // A second drop and a rejoin by name (no number: from what the server last wrote) gets
  // only what came after, and the acknowledged part is never sent again.
  b->ack(b->lastSeq());
  b->drop();
  p.a->expect(Kind::PlayerLeft);
  p.a->raise(9, "after");
  auto b2 = srv.client(p.room + "-b");
  b2->join(p.room);
  EXPECT_EQ(b2->expect(Kind::Joined).how, 2);
  EXPECT_EQ(b2->next().payload, "after");
  EXPECT_TRUE(b2->silent());
}

TEST(Room, ANewConnectionOfTheSamePlayerTakesTheSeatOver) {
  auto& srv = sharedServer();
  auto p = seat(srv, "takeover");
  auto b = srv.client(p.room + "-b");
  b->rejoin(p.room);
  EXPECT_EQ(b->expect(Kind::Joined).how, 2);
  EXPECT_EQ(p.b->waitClosed(), 1008);
  EXPECT_NE(p.b->closeReason().find("another connection"), std::string::npos);
  p.a->raise(3, "to the new one");
  EXPECT_EQ(b->expect(Kind::Event).payload, "to the new one");
}

TEST(Room, SeatsAndEmptyRoomsExpireAfterTheirTimeToLive) {
  ServerRun srv({"--player-ttl-ms", "300", "--empty-room-ttl-ms", "300", "--realtime-msg-rate", "0"});
  auto p = seat(srv, "ttl");
  p.b->drop();
  EXPECT_TRUE(p.a->expect(Kind::PlayerLeft).inactive);
  const auto t0 = std::chrono::steady_clock::now();
  const auto gone = p.a->expect(Kind::PlayerLeft);
  const auto waited = std::chrono::steady_clock::now() - t0;
  EXPECT_FALSE(gone.inactive);
  EXPECT_EQ(gone.players, 1);
  EXPECT_GE(waited, 200ms);
  EXPECT_LT(waited, 2s);
  auto b = srv.client(p.room + "-b");
  b->rejoin(p.room);
  EXPECT_EQ(b->next().error, codes::SeatLost);

  // The last player leaves; within the empty-room time the room can still be joined.
  p.a->drop();
  std::this_thread::sleep_for(350ms);  // A's seat expires; the room is empty now
  b->join(p.room);
  EXPECT_EQ(b->expect(Kind::Joined).seats.size(), 1u);
  b->leave(0);
  b->expect(Kind::Left);
  std::this_thread::sleep_for(600ms);
  b->join(p.room);
  EXPECT_EQ(b->next().error, codes::GameDoesNotExist);
}

TEST(Room, LeaveRoomGivesTheSeatUpAtOnceAndKeepsTheConnection) {
  auto& srv = sharedServer();
  auto p = seat(srv, "leave");
  const auto req = p.b->leave(2);
  const auto left = p.b->expect(Kind::Left);
  EXPECT_EQ(left.req, req);
  EXPECT_TRUE(p.a->expect(Kind::PlayerLeft).inactive);
  const auto gone = p.a->expect(Kind::PlayerLeft, 500ms);
  EXPECT_FALSE(gone.inactive);
  EXPECT_EQ(gone.players, 1);
  // Still connected: it can search again, and its old room has a free seat again.
  p.b->serverTime();
  EXPECT_EQ(p.b->expect(Kind::Time).req, req + 1);
  p.b->join(p.room);
  EXPECT_EQ(p.b->expect(Kind::Joined).how, 1);
  p.a->raise(1, "x");
  p.b->raise(1, "y");
  EXPECT_EQ(p.b->expect(Kind::Event).payload, "x");
  EXPECT_EQ(p.a->expect(Kind::Event).payload, "y");
}

TEST(Room, AnAbsentSeatWhoseQueueOverflowsIsGivenUp) {
  ServerRun srv({"--seat-queue-max", "10", "--realtime-msg-rate", "0"});
  auto p = seat(srv, "overflow");
  p.b->drop();
  p.a->expect(Kind::PlayerLeft);
  for (int i = 0; i < 10; ++i) p.a->raise(1, "fits");
  EXPECT_TRUE(p.a->silent(100ms));
  p.a->raise(1, "one too many");
  const auto gone = p.a->expect(Kind::PlayerLeft);
  EXPECT_FALSE(gone.inactive);
  EXPECT_EQ(gone.players, 1);
  auto b = srv.client(p.room + "-b");
  b->rejoin(p.room, 0);
  EXPECT_EQ(b->next().error, codes::SeatLost);
}

TEST(Room, TheMasterClientMovesToTheActiveSeat) {
  auto& srv = sharedServer();
  auto p = seat(srv, "master");
  p.a->drop();
  p.b->expect(Kind::PlayerLeft);
  EXPECT_EQ(p.b->expect(Kind::MasterChanged).actor, p.actorB);
  auto a = srv.client(p.room + "-a");
  a->rejoin(p.room);
  const auto joined = a->expect(Kind::Joined);
  EXPECT_EQ(joined.master, p.actorB);
  EXPECT_EQ(joined.seats.size(), 2u);
}

}  // namespace
}  // namespace orv::rttest
