// The game's realtime client against realtime nodes of one cluster: it follows a redirect for
// a search and for a named join, reports them as answers to its own requests, and a rejoin
// after a lost link goes straight to the room's node.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "ClusterRig.h"
#include "host/net/WsRealtimeClient.h"

namespace orv::clustertest {
namespace {

// Records the callbacks as text in the order they arrive, so a test can compare the whole history
// and notice a call too many. The three empty overrides leave no trace in it.
struct Seen final : IRealtimeListener {
  std::vector<std::string> calls;
  int failCode = 0;
  void OnConnectedToMaster() override { calls.push_back("connected"); }
  void OnDisconnected(const std::string&) override { calls.push_back("disconnected"); }
  void OnJoinRandomFailed(int code, const std::string&) override { fail("randomfailed", code); }
  void OnJoinRoomFailed(int code, const std::string&) override { fail("joinfailed", code); }
  void OnCreateRoomFailed(int code, const std::string&) override { fail("createfailed", code); }
  void OnCreatedRoom() override { calls.push_back("created"); }
  void OnJoinedRoom() override { calls.push_back("joined"); }
  void OnLeftRoom() override { calls.push_back("leftroom"); }
  void OnPlayerEntered(const RoomPlayer&) override { calls.push_back("entered"); }
  void OnPlayerLeft(const RoomPlayer& p) override { calls.push_back(p.inactive ? "left:held" : "left:gone"); }
  void OnPlayerRejoined(const RoomPlayer&) override { calls.push_back("rejoined"); }
  void OnEvent(uint8_t, const std::vector<uint8_t>&, int) override { calls.push_back("event"); }
  void OnRpc(const std::string&, const std::vector<RpcArg>&, int) override {}
  void OnRoomPropertiesChanged(const RealtimeProperties&) override {}
  void OnRoomPropertiesRefused(const RealtimeProperties&) override {}

 private:
  // The code goes into the text as well as into failCode, where 0 stands for no failure yet; tests
  // poll for a change from 0.
  void fail(const std::string& what, int code) {
    calls.push_back(what + ":" + std::to_string(code));
    failCode = code;
  }
};

struct Game {
  WsRealtimeClient client;
  Seen seen;
};

class GameClientOnNodes : public ::testing::Test {
 protected:
  // Without Redis the pointers stay null and the node list empty; SetUp then skips each test, and
  // deleting null in the teardown is harmless.
  static void SetUpTestSuite() {
    if (!RedisRun::installed()) return;
    redis_ = new RedisRun();
    secret_ = new Secret();
    for (const char* n : {"gc-a", "gc-b"}) nodes_.push_back(new Node({redis_->url(), secret_->file, {}}, n));
  }
  static void TearDownTestSuite() {
    // Nodes go first, so that they shut down while their Redis still runs.
    for (auto* n : nodes_) delete n;
    nodes_.clear();
    delete secret_;
    delete redis_;
  }
  void SetUp() override {
    if (!RedisRun::installed()) GTEST_SKIP() << "redis-server is not installed (apt-get install redis-server): cluster tests skipped";
  }
  // Returns a reference that stays valid when games_ grows, because the vector holds pointers and
  // the Game itself never moves; the listener's address depends on that too. The checks are EXPECT
  // since ASSERT works only in functions returning void.
  Game& connected(int node, const std::string& player) {
    games_.push_back(std::make_unique<Game>());
    Game& g = *games_.back();
    g.client.SetListener(&g.seen);
    EXPECT_TRUE(g.client.Connect({nodes_[static_cast<std::size_t>(node)]->realtimeUrl(), "1.0", secret_->ticket(player), player}));
    EXPECT_TRUE(until([&] { return g.client.IsConnected(); })) << player;
    return g;
  }
  // Services all the test's clients on each round, not just the one being waited for, since a
  // condition may need two of them to make progress. The last check after the deadline catches a
  // change made in the final round.
  bool until(const std::function<bool()>& done, double seconds = 5.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      for (auto& g : games_) g->client.Service();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }

  static RedisRun* redis_;
  static Secret* secret_;
  static std::vector<Node*> nodes_;
  std::vector<std::unique_ptr<Game>> games_;
};
RedisRun* GameClientOnNodes::redis_ = nullptr;
Secret* GameClientOnNodes::secret_ = nullptr;
std::vector<Node*> GameClientOnNodes::nodes_;

TEST_F(GameClientOnNodes, ASearchIsSentToTheRoomsNodeAndARejoinGoesThere) {
  Game& a = connected(0, "ga");
  Game& b = connected(1, "gb");
  RoomOptions o;
  o.customProperties = {{"version", std::string("1.0")}, {"room", std::string("gc")}};
  // The search from the other node names the room property, so it has to be among the listed ones.
  o.propertiesListedInLobby = {"version", "room"};
  ASSERT_TRUE(a.client.CreateRoom("", o));
  ASSERT_TRUE(until([&] { return a.client.InRoom(); }));

  ASSERT_TRUE(b.client.JoinRandomRoom({{"room", std::string("gc")}}));
  // Waits for both ends: b may be in the room before a has counted it.
  ASSERT_TRUE(until([&] { return b.client.InRoom() && a.client.PlayerCount() == 2; }));
  EXPECT_EQ(b.client.Redirects(), 1);
  EXPECT_EQ(b.client.RoomName(), a.client.RoomName());
  // The game saw one search that joined: the redirect is the client's own business.
  EXPECT_EQ(b.seen.calls, (std::vector<std::string>{"connected", "joined"}));

  // A lost link: the rejoin goes to the room's node, with no second redirect.
  b.client.CutLink();
  // The client has to notice the cut before it is asked to reconnect.
  ASSERT_TRUE(until([&] { return !b.client.IsConnected(); }));
  ASSERT_TRUE(b.client.ReconnectAndRejoin());
  ASSERT_TRUE(until([&] { return b.client.InRoom(); }));
  EXPECT_EQ(b.client.Rejoins(), 1);
  // The counter covers the client's whole life, so still 1 means that the rejoin added no
  // redirect.
  EXPECT_EQ(b.client.Redirects(), 1);
  EXPECT_TRUE(b.client.RaiseEvent(9, {1, 2, 3}));
  // An event arriving at a shows that the seat b came back to is connected to the same room.
  // back() has an element to read, as a has recorded its connection.
  EXPECT_TRUE(until([&] { return a.seen.calls.back() == "event"; }));
}

TEST_F(GameClientOnNodes, ANamedJoinThroughAnotherNodeAnswersTheGamesCodes) {
  Game& a = connected(0, "na");
  Game& b = connected(1, "nb");
  Game& c = connected(1, "nc");
  RoomOptions hidden;
  hidden.isVisible = false;
  // The process id keeps the name apart from those of other runs.
  const std::string name = "friends-" + std::to_string(::getpid());
  ASSERT_TRUE(a.client.CreateRoom(name, hidden));
  ASSERT_TRUE(until([&] { return a.client.InRoom(); }));
  // The name is taken cluster-wide.
  ASSERT_TRUE(c.client.CreateRoom(name, hidden));
  // c asks node 1 while the room lives on node 0, so the refusal has to come from what the nodes
  // share.
  ASSERT_TRUE(until([&] { return c.seen.failCode != 0; }));
  EXPECT_EQ(c.seen.failCode, REALTIME_ROOM_EXISTS);

  ASSERT_TRUE(b.client.JoinRoom(name));
  ASSERT_TRUE(until([&] { return b.client.InRoom(); }));
  EXPECT_EQ(b.client.Redirects(), 1);
  // A third player is sent to the room's node too and told there that it is full.
  c.seen.failCode = 0;
  ASSERT_TRUE(c.client.JoinRoom(name));
  // The reset above matters: with the code of the failed create still stored, this wait would end
  // before the join was answered.
  ASSERT_TRUE(until([&] { return c.seen.failCode != 0; }));
  EXPECT_EQ(c.seen.failCode, REALTIME_ROOM_FULL);
  // The text shows that the failure came back as an answer to a join, not to a create or a random
  // search.
  EXPECT_EQ(c.seen.calls.back(), "joinfailed:" + std::to_string(REALTIME_ROOM_FULL));
}

}  // namespace
}  // namespace orv::clustertest
