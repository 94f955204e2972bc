// Finding a room: random joins on the published properties, the no-match answer, named rooms,
// the lobby, and searches that race.
#include <atomic>
#include <barrier>
#include <map>
#include <set>
#include <thread>

#include "Fixture.h"

namespace orv::rttest {
namespace {

namespace codes = realtime::codes;

// The shared server outlives a single test, so a fixed key could find a room left by another one.
// The process id separates runs and the counter separates calls within a run.
std::string uniqueName(const std::string& base) {
  static std::atomic<int> n{0};
  return base + "-" + std::to_string(::getpid()) + "-" + std::to_string(++n);
}

TEST(Matchmaking, RandomJoinMatchesOnVersionAndRoomAndFallsBackToCreating) {
  auto& srv = sharedServer();
  const auto key = uniqueName("key");
  auto a = srv.client("mm-a");
  a->joinRandom({{"version", "1.0"}, {"room", key}});
  // next() rather than expect(), which would skip other messages: the refusal has to be the very
  // first answer.
  const auto none = a->next();
  ASSERT_EQ(none.kind, Kind::Error);
  EXPECT_EQ(none.error, codes::NoMatchFound);
  a->create(gameRoom("1.0", key));
  const auto made = a->expect(Kind::Joined);
  EXPECT_EQ(made.how, 0);
  EXPECT_EQ(made.maxPlayers, 2);
  EXPECT_TRUE(made.visible);
  EXPECT_EQ(made.playerTtlMs, 5000u);  // the server's cap
  EXPECT_EQ(made.emptyRoomTtlMs, 2000u);
  EXPECT_EQ(made.master, made.actor);
  EXPECT_EQ(made.text[0], '#');  // a service-chosen name

  // Another version or another room key does not find it.
  auto other = srv.client("mm-other");
  // Each filter differs from the room in one property only, so a match on just the version or just
  // the key would be caught.
  for (const Props& expected : {Props{{"version", "1.1"}, {"room", key}}, Props{{"version", "1.0"}, {"room", key + "x"}}}) {
    other->joinRandom(expected);
    EXPECT_EQ(other->next().error, codes::NoMatchFound);
  }
  // The lobby lists it with its published properties.
  other->listRooms();
  const auto list = other->expect(Kind::RoomList);
  bool listed = false;
  // Other tests may have rooms in this lobby, so the room is looked up by name. Without the flag,
  // a list that lacks it would pass unnoticed.
  for (const auto& r : list.rooms)
    if (r.name == made.text) {
      listed = true;
      EXPECT_EQ(r.players, 1);
      EXPECT_EQ(r.maxPlayers, 2);
      // Must be an ASSERT, because the next line dereferences the pointer.
      ASSERT_TRUE(realtime::findProp(r.published, "room"));
      EXPECT_EQ(*realtime::findProp(r.published, "room"), realtime::PropValue(key));
    }
  EXPECT_TRUE(listed);

  auto b = srv.client("mm-b");
  // The same filter that found nothing at the start of the test now leads to the room.
  b->joinRandom({{"version", "1.0"}, {"room", key}});
  const auto joined = b->expect(Kind::Joined);
  EXPECT_EQ(joined.how, 1);
  EXPECT_EQ(joined.text, made.text);
  ASSERT_EQ(joined.seats.size(), 2u);
  EXPECT_EQ(joined.master, made.actor);
  const auto entered = a->expect(Kind::PlayerEntered);
  EXPECT_EQ(entered.text, "mm-b");
  EXPECT_EQ(entered.players, 2);
  // Full now: a third searcher finds nothing.
  other->joinRandom({{"version", "1.0"}, {"room", key}});
  EXPECT_EQ(other->next().error, codes::NoMatchFound);
}

TEST(Matchmaking, NamedRoomsAreJoinedByNameOnlyAndAnswerForMissingOrFullRooms) {
  auto& srv = sharedServer();
  const auto key = uniqueName("named");
  const auto name = uniqueName("345678");
  auto host = srv.client("host"), guest = srv.client("guest"), third = srv.client("third");
  host->create(gameRoom("1.0", key, name));
  const auto made = host->expect(Kind::Joined);
  EXPECT_EQ(made.text, name);
  EXPECT_FALSE(made.visible);

  // Version and key both match the room, so only its being hidden can explain the refusal.
  guest->joinRandom({{"version", "1.0"}, {"room", key}});
  EXPECT_EQ(guest->next().error, codes::NoMatchFound);  // named rooms are not searched
  guest->join(name + "9");
  const auto missing = guest->next();
  EXPECT_EQ(missing.kind, Kind::Error);
  EXPECT_EQ(missing.error, codes::GameDoesNotExist);
  third->create(gameRoom("1.0", key, name));
  EXPECT_EQ(third->next().error, codes::GameIdAlreadyExists);

  // The guest has had two refusals by now and can still take a seat, so a failed request leaves
  // the connection usable.
  guest->join(name);
  EXPECT_EQ(guest->expect(Kind::Joined).how, 1);
  third->join(name);
  EXPECT_EQ(third->next().error, codes::GameFull);
  // Joining again while seated is refused without disturbing the seat.
  guest->join(name);
  EXPECT_EQ(guest->next().error, codes::AlreadyInRoom);
}

TEST(Matchmaking, AnInvisibleRoomIsNeitherSearchedNorListed) {
  auto& srv = sharedServer();
  const auto key = uniqueName("hide");
  auto a = srv.client("hide-a"), b = srv.client("hide-b");
  a->create(gameRoom("1.0", key));
  const auto made = a->expect(Kind::Joined);
  const auto req = a->setVisible(false);
  // Done must be in before b searches; b is another connection and could otherwise still find the
  // room visible.
  const auto done = a->expect(Kind::Done);
  EXPECT_EQ(done.req, req);
  b->joinRandom({{"version", "1.0"}, {"room", key}});
  EXPECT_EQ(b->next().error, codes::NoMatchFound);
  b->listRooms();
  // The loop may run over a member of the returned Msg: binding to it keeps the whole temporary
  // alive until the loop ends.
  for (const auto& r : b->expect(Kind::RoomList).rooms) EXPECT_NE(r.name, made.text);
  b->join(made.text);  // still open by name
  EXPECT_EQ(b->expect(Kind::Joined).how, 1);
}

// Every client runs the game's search at once; answers the room each one ended in.
std::vector<std::string> searchTogether(const ServerRun& srv, int n, const std::string& key) {
  std::vector<std::unique_ptr<RealtimeClient>> clients;
  // All logins finish before any thread starts, so only the searches race.
  for (int i = 0; i < n; ++i) clients.push_back(srv.client("racer" + std::to_string(i)));
  // Sized up front: each thread writes just its own element and nothing reallocates, so no lock is
  // needed.
  std::vector<std::string> rooms(n);
  std::barrier start(n);
  std::vector<std::thread> threads;
  for (int i = 0; i < n; ++i)
    threads.emplace_back([&, i] {
      // Holds every thread until all n have arrived, so that thread start-up does not spread the
      // searches out.
      start.arrive_and_wait();
      rooms[i] = clients[i]->search("1.0", key).text;
    });
  // The threads use this function's locals by reference, so all must end before it returns.
  for (auto& t : threads) t.join();
  return rooms;
}

TEST(Matchmaking, TwoSearchersAtTheSameInstantShareOneRoom) {
  auto& srv = sharedServer();
  // The race is whether both searches miss and each creates a room. Timing differs from run to
  // run, hence 20 rounds, each with a new key so that earlier rooms cannot match.
  for (int round = 0; round < 20; ++round) {
    const auto rooms = searchTogether(srv, 2, uniqueName("pair"));
    EXPECT_EQ(rooms[0], rooms[1]) << "round " << round;
  }
}

TEST(Matchmaking, AHundredSearchersFormFiftyFullRooms) {
  auto& srv = sharedServer();
  const auto rooms = searchTogether(srv, 100, uniqueName("crowd"));
  std::map<std::string, int> seats;
  for (const auto& r : rooms) ++seats[r];
  EXPECT_EQ(seats.size(), 50u);
  // The count of rooms alone is not enough: 48 pairs, one room of three and one of a single player
  // also make 50 rooms for 100 players.
  for (const auto& [room, n] : seats) EXPECT_EQ(n, 2) << room;
}

}  // namespace
}  // namespace orv::rttest
