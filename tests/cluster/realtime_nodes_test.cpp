// Realtime nodes of one cluster: a search on one node finds a room of another and is sent
// there, names are one across nodes, simultaneous searchers on every node pair up, a killed
// node's rooms leave the lobby within seconds, and a restarted Redis gets the lobby back.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <map>
#include <mutex>
#include <thread>

#include "ClusterRig.h"
#include "RealtimeClient.h"

namespace orv::clustertest {
namespace {

using rttest::CreateOptions;
using rttest::Msg;
using rttest::RealtimeClient;
using realtime::Kind;
using namespace std::chrono_literals;

int portOf(const std::string& wsUrl) { return std::stoi(wsUrl.substr(wsUrl.rfind(':') + 1)); }

// A finished search. The client is the open connection to the node that has the room, so dropping
// a Seated gives up the live link to its seat.
struct Seated {
  std::unique_ptr<RealtimeClient> client;
  Msg joined;
  int redirects = 0;
};

// The game's search as a client follows it in a cluster: a random join, a room of its own
// when none is open, and the node's redirect followed by a join by name.
Seated search(int port, const std::string& ticket, const std::string& key) {
  Seated s;
  s.client = std::make_unique<RealtimeClient>(port);
  s.client->auth(ticket);
  s.client->joinRandom({{"version", "1.0"}, {"room", key}});
  // Each step handles one message, and the limit of ten stops a search that keeps being sent
  // around or refused.
  for (int step = 0; step < 10; ++step) {
    auto m = s.client->next(5s);
    if (m.kind == Kind::Joined) {
      s.joined = m;
      return s;
    }
    // GameFull can follow a redirect when someone else took the last seat in the meantime. The new
    // room is then made on the node the client is connected to now, which need not be the one it
    // started on.
    if (m.kind == Kind::Error && (m.error == realtime::codes::NoMatchFound || m.error == realtime::codes::GameFull)) {
      s.client->create(rttest::gameRoom("1.0", key));
    } else if (m.kind == Kind::Redirect) {
      ++s.redirects;
      // Replacing the client closes the connection to the first node. The new one is a stranger to
      // the second node, so it has to authenticate again before it joins the room named in the
      // payload.
      s.client = std::make_unique<RealtimeClient>(portOf(m.text));
      s.client->auth(ticket);
      s.client->join(m.payload);
    } else {
      // Throwing, unlike a test assertion, also works from the searcher threads, which catch it
      // and note the text.
      throw std::runtime_error("the search got message " + std::to_string(static_cast<int>(m.kind)) + " " + m.text);
    }
  }
  throw std::runtime_error("the search did not end");
}

// Opens a connection of its own for each reading, so the listing is what the node answers now and
// no test client's message queue is disturbed.
std::vector<Msg::Listing> lobby(int port, const Secret& secret) {
  RealtimeClient c(port);
  c.auth(secret.ticket("lobby-reader"));
  c.listRooms();
  return c.expect(Kind::RoomList).rooms;
}

bool listed(const std::vector<Msg::Listing>& rooms, const std::string& name) {
  for (const auto& r : rooms)
    if (r.name == name) return true;
  return false;
}

// Polls until the lobby seen from port does (or does not) list the room.
bool lobbyTurns(int port, const Secret& secret, const std::string& name, bool present, std::chrono::milliseconds within) {
  const auto until = std::chrono::steady_clock::now() + within;
  // The time is checked only between readings, so one begun just before the deadline still counts
  // and the call may last a little longer than asked.
  while (std::chrono::steady_clock::now() < until) {
    if (listed(lobby(port, secret), name) == present) return true;
    std::this_thread::sleep_for(100ms);
  }
  return false;
}

// The three nodes and their Redis serve all the tests of the suite, so rooms of one test may still
// be listed during the next. Tests therefore take their keys and names from unique().
class RealtimeNodes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!RedisRun::installed()) return;
    redis_ = new RedisRun();
    secret_ = new Secret();
    for (const char* n : {"rt-a", "rt-b", "rt-c"}) nodes_.push_back(new Node({redis_->url(), secret_->file, {}}, n));
  }
  static void TearDownTestSuite() {
    for (auto* n : nodes_) delete n;
    nodes_.clear();
    delete secret_;
    delete redis_;
  }
  void SetUp() override {
    if (!RedisRun::installed()) GTEST_SKIP() << "redis-server is not installed (apt-get install redis-server): cluster tests skipped";
  }
  static int port(int i) { return nodes_[static_cast<std::size_t>(i)]->realtimePort(); }
  // The process id separates runs and the counter separates calls: in process 4711 the first call
  // with "k" gives "k4711-1".
  static std::string unique(const std::string& p) {
    static int n = 0;
    return p + std::to_string(::getpid()) + "-" + std::to_string(++n);
  }

  static RedisRun* redis_;
  static Secret* secret_;
  static std::vector<Node*> nodes_;
};
RedisRun* RealtimeNodes::redis_ = nullptr;
Secret* RealtimeNodes::secret_ = nullptr;
std::vector<Node*> RealtimeNodes::nodes_;

TEST_F(RealtimeNodes, ASearchOnOneNodeIsSentToTheRoomOfAnother) {
  const auto key = unique("k");
  auto host = search(port(0), secret_->ticket("ann"), key);
  // In these tests how is 0 for a player who made the room, 1 for one who joined it and 2 for one
  // who came back.
  ASSERT_EQ(host.joined.how, 0);
  const auto room = host.joined.text;

  // Goes through the steps of search() by hand, so that the redirect itself can be examined.
  RealtimeClient b(port(1));
  b.auth(secret_->ticket("bo"));
  b.joinRandom({{"version", "1.0"}, {"room", key}});
  const auto r = b.next();
  // A redirect names the kind of request it answers, the address of the other node in text and the
  // room in payload.
  ASSERT_EQ(r.kind, Kind::Redirect);
  EXPECT_EQ(r.requestKind, static_cast<std::uint8_t>(Kind::JoinRandom));
  EXPECT_EQ(r.text, nodes_[0]->realtimeUrl());
  EXPECT_EQ(r.payload, room);

  RealtimeClient there(portOf(r.text));
  there.auth(secret_->ticket("bo"));
  there.join(r.payload);
  const auto joined = there.expect(Kind::Joined);
  EXPECT_EQ(joined.how, 1);
  EXPECT_EQ(joined.seats.size(), 2u);
  EXPECT_EQ(host.client->expect(Kind::PlayerEntered).text, "bo");
  // The room relays between its seats as on one node.
  there.raise(7, "hello");
  EXPECT_EQ(host.client->expect(Kind::Event).payload, "hello");

  // The third node's lobby shows the room full (soon: nodes write it to Redis as seats change);
  // a third searcher does not get it.
  bool full = false;
  // Stops at the first listing with two players; otherwise it gives up after 100 readings with 20
  // ms between them, at least 2 s in all.
  for (int i = 0; i < 100 && !full; ++i) {
    for (const auto& l : lobby(port(2), *secret_)) full = full || (l.name == room && l.players == 2);
    if (!full) std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(full);
  RealtimeClient c(port(2));
  c.auth(secret_->ticket("cy"));
  c.joinRandom({{"version", "1.0"}, {"room", key}});
  // The key belongs to this test alone, so the full room is the only candidate and the search
  // finds nothing.
  EXPECT_EQ(c.next().error, realtime::codes::NoMatchFound);
}

TEST_F(RealtimeNodes, SearchesOnAnotherNodeMatchPublishedValuesExactly) {
  struct Case {
    const char* what;
    realtime::Props expected;  // besides the room's own key
    bool found;
  };
  // The room has lvl 3 as an integer and publishes it, but keeps hidden to itself. A match needs
  // the same type as well as the same value, std::monostate asks for the key to be absent, and an
  // unpublished property fails even when its value is right.
  const std::vector<Case> cases = {
      {"the same integer", {{"lvl", std::int32_t{3}}}, true},
      {"another integer", {{"lvl", std::int32_t{4}}}, false},
      {"the integer as a text", {{"lvl", std::string("3")}}, false},
      {"a key that must be absent and is", {{"mode", std::monostate{}}}, true},
      {"a key that must be absent and is not", {{"lvl", std::monostate{}}}, false},
      {"an unpublished property", {{"hidden", std::string("x")}}, false},
  };
  for (const auto& c : cases) {
    // A fresh key for each case keeps the rooms of earlier cases from answering this search.
    const auto key = unique("typed");
    CreateOptions o;
    o.props = {{"room", key}, {"lvl", std::int32_t{3}}, {"hidden", std::string("x")}};
    o.published = {"room", "lvl"};
    RealtimeClient host(port(0));
    host.auth(secret_->ticket("ann"));
    host.create(o);
    ASSERT_EQ(host.expect(Kind::Joined).how, 0);
    auto expected = c.expected;
    expected.emplace_back("room", key);
    RealtimeClient b(port(1));
    b.auth(secret_->ticket("bo"));
    b.joinRandom(expected);
    EXPECT_EQ(b.next().kind, c.found ? Kind::Redirect : Kind::Error) << c.what;

    // After a miss, the room must be shown to be visible from another node; otherwise the error
    // could simply mean that no other node knew about it.
    if (c.found) continue;
    // The lobby of another node shows the published values with their types.
    bool seen = false;
    for (const auto& l : lobby(port(2), *secret_)) {
      const auto* room = realtime::findProp(l.published, "room");
      // The lobby also lists rooms of other cases and tests, which are passed over here.
      if (!room || *room != realtime::PropValue(key)) continue;
      seen = true;
      // ASSERT stops the test before the next line would dereference a null pointer.
      ASSERT_NE(realtime::findProp(l.published, "lvl"), nullptr);
      EXPECT_EQ(*realtime::findProp(l.published, "lvl"), realtime::PropValue(std::int32_t{3}));
      EXPECT_EQ(realtime::findProp(l.published, "hidden"), nullptr);
    }
    EXPECT_TRUE(seen) << c.what;
  }
}

TEST_F(RealtimeNodes, RoomNamesAreOneAcrossNodes) {
  const auto name = unique("named-");
  RealtimeClient a(port(0));
  a.auth(secret_->ticket("ann"));
  a.create(rttest::gameRoom("1.0", "1", name));
  ASSERT_EQ(a.expect(Kind::Joined).text, name);

  RealtimeClient b(port(1));
  b.auth(secret_->ticket("bo"));
  b.create(rttest::gameRoom("1.0", "1", name));
  // A refused create leaves the connection usable: b sends its join over the same one.
  EXPECT_EQ(b.next().error, realtime::codes::GameIdAlreadyExists);
  // A join by name from another node is sent to the room's node.
  b.join(name);
  const auto r = b.next();
  ASSERT_EQ(r.kind, Kind::Redirect);
  EXPECT_EQ(r.text, nodes_[0]->realtimeUrl());
  RealtimeClient there(portOf(r.text));
  there.auth(secret_->ticket("bo"));
  there.join(name);
  EXPECT_EQ(there.expect(Kind::Joined).how, 1);

  // The seat's player comes back through another node: the rejoin is sent on too.
  there.drop();
  // The link was dropped without leaving the room, so the seat is still there for the same player
  // to take back, whichever node is asked.
  RealtimeClient back(port(2));
  back.auth(secret_->ticket("bo"));
  back.rejoin(name, 0);
  const auto again = back.next();
  ASSERT_EQ(again.kind, Kind::Redirect);
  // The request kind tells the client to repeat a rejoin on the other node; a plain join would be
  // a different request.
  EXPECT_EQ(again.requestKind, static_cast<std::uint8_t>(Kind::RejoinRoom));
  RealtimeClient home(portOf(again.text));
  home.auth(secret_->ticket("bo"));
  home.rejoin(name, 0);
  EXPECT_EQ(home.expect(Kind::Joined).how, 2);

  RealtimeClient c(port(2));
  c.auth(secret_->ticket("cy"));
  c.join(unique("no-such-room-"));
  // A name that no node has gives an error and not a redirect.
  EXPECT_EQ(c.next().error, realtime::codes::GameDoesNotExist);
}

// Eight searchers start on each of the three nodes at about the same time, so many find no open
// room at first or lose a seat to someone faster. However the races end, 24 searchers must fill
// exactly 12 rooms.
TEST_F(RealtimeNodes, SimultaneousSearchersOnEveryNodePairUp) {
  const auto key = unique("rush");
  constexpr int kSearchers = 24;
  std::mutex m;
  std::map<std::string, int> seats;
  // Keeps all connections open until the counting is done, so that no early finisher leaves its
  // room.
  std::vector<Seated> done(kSearchers);
  std::vector<std::string> failures;
  std::vector<std::thread> threads;
  for (int i = 0; i < kSearchers; ++i)
    threads.emplace_back([&, i] {
      try {
        // Each thread writes only its own element of a vector that never grows, so this needs no
        // lock. The mutex is taken after the search, or the searches would run one by one.
        done[static_cast<std::size_t>(i)] = search(port(i % 3), secret_->ticket("p" + std::to_string(i)), key);
        std::lock_guard lock(m);
        ++seats[done[static_cast<std::size_t>(i)].joined.text];
      } catch (const std::exception& e) {
        std::lock_guard lock(m);
        failures.push_back(e.what());
      }
    });
  for (auto& t : threads) t.join();
  // The message is built only when the check fails, so front() is not called on an empty list.
  ASSERT_TRUE(failures.empty()) << failures.front();
  EXPECT_EQ(seats.size(), static_cast<std::size_t>(kSearchers / 2));
  for (const auto& [room, n] : seats) EXPECT_EQ(n, 2) << room;
}

TEST_F(RealtimeNodes, AKilledNodeLosesOnlyItsRooms) {
  // The test kills a node of its own, since the shared ones are needed by the other tests.
  auto doomed = std::make_unique<Node>(NodeSetup{redis_->url(), secret_->file, {}}, "rt-doomed");
  const auto key = unique("kill");
  auto a1 = search(doomed->realtimePort(), secret_->ticket("d1"), key + "-d");
  auto a2 = search(port(1), secret_->ticket("d2"), key + "-d");
  // One redirect shows that d2, who asked node 1, really sits on the doomed node.
  ASSERT_EQ(a2.redirects, 1);
  auto b1 = search(port(0), secret_->ticket("s1"), key + "-s");
  auto b2 = search(port(1), secret_->ticket("s2"), key + "-s");
  const auto doomedRoom = a1.joined.text;
  // The room has to be seen in the lobby first; otherwise its absence after the kill would prove
  // nothing.
  ASSERT_TRUE(lobbyTurns(port(2), *secret_, doomedRoom, true, 3s));

  doomed->kill9();
  a2.client->waitClosed(3s);
  EXPECT_TRUE(a2.client->closed()) << "the killed node's players see the connection end";
  // Its entries expire (3 s, refreshed every second by a live node).
  EXPECT_TRUE(lobbyTurns(port(2), *secret_, doomedRoom, false, 6s));
  // The room on a live node plays on.
  b1.client->expect(Kind::PlayerEntered);
  b2.client->raise(3, "still here");
  EXPECT_EQ(b1.client->expect(Kind::Event).payload, "still here");
  // A new search after the kill pairs up on live nodes.
  auto c1 = search(port(2), secret_->ticket("n1"), key + "-d");
  // This pair reuses the dead room's key on purpose: a leftover entry would send c1 to a node that
  // no longer answers.
  auto c2 = search(port(1), secret_->ticket("n2"), key + "-d");
  EXPECT_EQ(c1.joined.text, c2.joined.text);
}

TEST_F(RealtimeNodes, ARestartedRedisGetsTheLobbyBack) {
  const auto key = unique("restart");
  auto host = search(port(0), secret_->ticket("r1"), key);
  const auto room = host.joined.text;
  ASSERT_TRUE(lobbyTurns(port(1), *secret_, room, true, 3s));
  // This Redis keeps nothing on disk, so whatever the lobby shows after the restart was written
  // again by the nodes.
  redis_->stop();
  // Without Redis a node still serves its own rooms.
  host.client->listRooms();
  EXPECT_TRUE(listed(host.client->expect(Kind::RoomList).rooms, room));
  redis_->start();
  EXPECT_TRUE(lobbyTurns(port(1), *secret_, room, true, 8s)) << "the lobby was not rebuilt after the restart";
  // The guest asks a third node, so it can reach the host's room only through the rebuilt entries.
  auto guest = search(port(2), secret_->ticket("r2"), key);
  EXPECT_EQ(guest.joined.text, room);
  EXPECT_EQ(guest.redirects, 1);
}

}  // namespace
}  // namespace orv::clustertest

namespace orv::clustertest {
namespace {

TEST(ClusterOptions, ABadRedisAddressIsAClearErrorAtStart) {
  const Secret secret;
  // In order: a wrong scheme, no host, port 0, a port above 65535, a letter after the digits and a
  // user part.
  for (const char* bad : {"ftp://127.0.0.1:6379", "redis://", "redis://127.0.0.1:0", "redis://127.0.0.1:99999",
                          "redis://127.0.0.1:12x", "redis://user@127.0.0.1:6379"}) {
    // The quotes keep the shell from reading the address, and 2>&1 brings error output into the
    // pipe. Reading goes on to the end of the output, so a server that accepted a bad address and
    // kept running would hold the test here.
    const std::string cmd = std::string(ORVANEL_SERVER_BIN) + " realtime --data-dir " + secret.dir + " --secret-file " +
                            secret.file + " --realtime-listen 127.0.0.1:0 --redis '" + bad + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    char buf[512];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int status = pclose(p);
    // A server ended by a signal does not count as a proper refusal; it has to exit by itself with
    // a failure code.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << bad;
    // The output must name the option, which also rules out a failure that has nothing to do with
    // the address.
    EXPECT_NE(out.find("--redis"), std::string::npos) << bad << ": " << out;
  }
}

}  // namespace
}  // namespace orv::clustertest
