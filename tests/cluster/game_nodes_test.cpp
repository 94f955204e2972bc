// Whole nodes (backend, chat, realtime) over one PostgreSQL and one Redis: two headless games
// logged in through different nodes find each other by public search and play a match and a
// rematch; players on different nodes chat and see each other's presence.
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

#include <thread>

#include <nlohmann/json.hpp>

#include "ClusterRig.h"
#include "HttpClient.h"
#include "PostgresCluster.h"
#include "RealtimeClient.h"
#include "WsClient.h"

namespace orv::clustertest {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

struct Player {
  std::string id, ticket, name;
};

class GameNodes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!RedisRun::installed() || !servertest::PostgresCluster::instance()) return;
    redis_ = new RedisRun();
    secret_ = new Secret();
    db_ = servertest::PostgresCluster::instance()->createDatabase();
    const NodeSetup setup{redis_->url(), secret_->file, db_};
    // One at a time: the first node gives the fresh database its schema.
    for (const char* n : {"node-a", "node-b", "node-c"}) nodes_.push_back(new Node(setup, n));
  }
  static void TearDownTestSuite() {
    for (auto* n : nodes_) delete n;
    nodes_.clear();
    delete secret_;
    delete redis_;
    servertest::PostgresCluster::shutdown();
  }
  void SetUp() override {
    if (!RedisRun::installed()) GTEST_SKIP() << "redis-server is not installed (apt-get install redis-server): cluster tests skipped";
    if (!servertest::PostgresCluster::instance())
      GTEST_SKIP() << "PostgreSQL is not available: " << servertest::PostgresCluster::reason();
  }
  static Node& node(int i) { return *nodes_[static_cast<std::size_t>(i)]; }

  // A new device account, signed in through the node's backend.
  static Player player(int nodeIndex, const std::string& hint) {
    static int n = 0;
    servertest::HttpClient http(node(nodeIndex).httpPort());
    const auto unique = hint + std::to_string(::getpid()) + "x" + std::to_string(++n);
    const auto r = http.post("/v1/auth/device", {{"deviceId", "dev-" + unique}, {"deviceName", "test"}, {"create", true}});
    EXPECT_EQ(r.status, 200) << r.body;
    Player p{r.json.value("playerId", ""), r.json.value("ticket", ""), unique};
    EXPECT_EQ(http.patch("/v1/me/profile", {{"displayName", p.name}}, p.ticket).status, 200);
    return p;
  }
  static std::unique_ptr<chattest::WsClient> chat(int nodeIndex, const Player& p) {
    auto c = std::make_unique<chattest::WsClient>(node(nodeIndex).chatPort(), p.ticket);
    EXPECT_TRUE(c->ok());
    EXPECT_TRUE(c->waitForType("welcome")) << "no welcome for " << p.name;
    return c;
  }

  static RedisRun* redis_;
  static Secret* secret_;
  static std::vector<Node*> nodes_;
  static std::string db_;
};
std::string GameNodes::db_;
RedisRun* GameNodes::redis_ = nullptr;
Secret* GameNodes::secret_ = nullptr;
std::vector<Node*> GameNodes::nodes_;

int runSim(const std::string& args, std::string& out) {
  FILE* p = popen((std::string(ORVANEL_SIM_BIN) + " --data " ORVANEL_DATA_SOURCE_DIR " " + args + " 2>/dev/null").c_str(), "r");
  if (!p) return -1;
  out.clear();
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(GameNodes, TwoGamesOnDifferentNodesPlayAMatchAndARematch) {
  std::string out;
  ASSERT_EQ(runSim("online-match --server " + node(0).httpUrl() + " --realtime " + node(0).realtimeUrl() +
                       " --server-b " + node(1).httpUrl() + " --realtime-b " + node(1).realtimeUrl() +
                       " --seed 11 --count 2 --json",
                   out),
            0)
      << out;
  const auto j = json::parse(out);
  EXPECT_EQ(j["matches"], 2);
  EXPECT_EQ(j["winnersAgreed"], 2);
  EXPECT_EQ(j["tablesAgreed"], 2);
  EXPECT_TRUE(j["losses"].empty()) << j["losses"].dump();
  // The second game searched on node b and was sent to the first one's room on node a.
  EXPECT_GE(j["redirects"].get<int>(), 2);
  // Each player's balance was read through its own node.
  for (const auto& c : j["coins"]) EXPECT_FALSE(c[0].is_null() || c[1].is_null()) << j["coins"].dump();
}

TEST_F(GameNodes, ANodeKilledMidMatchEndsItsMatchByTheGamesRulesAndSearchesGoOn) {
  auto doomed = std::make_unique<Node>(NodeSetup{redis_->url(), secret_->file, {}}, "node-doomed");
  // The first game plays on the doomed node; the second searches on node b and is sent there.
  std::string out;
  int code = -1;
  std::thread match([&] {
    code = runSim("online-match --server " + node(0).httpUrl() + " --realtime " + doomed->realtimeUrl() +
                      " --server-b " + node(0).httpUrl() + " --realtime-b " + node(1).realtimeUrl() + " --seed 5 --json",
                  out);
  });
  // Both seats taken: the match is under way.
  bool playing = false;
  const auto until = std::chrono::steady_clock::now() + 30s;
  while (!playing && std::chrono::steady_clock::now() < until) {
    rttest::RealtimeClient lobby(node(2).realtimePort());
    lobby.auth(secret_->ticket("watcher"));
    lobby.listRooms();
    for (const auto& r : lobby.expect(realtime::Kind::RoomList).rooms) playing = playing || r.players == 2;
    if (!playing) std::this_thread::sleep_for(20ms);
  }
  std::this_thread::sleep_for(300ms);
  doomed->kill9();
  const auto killedAt = std::chrono::steady_clock::now();
  match.join();
  std::printf("the match ended %.1f s after the kill\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - killedAt).count());
  ASSERT_TRUE(playing) << "the match never started: " << out;
  ASSERT_FALSE(out.empty());
  const auto j = json::parse(out);
  // Both games lost the connection for good and ended the match as the game's rules say for a
  // player who cannot come back: each counts itself as having left.
  EXPECT_EQ(code, 1) << out;
  EXPECT_EQ(j["matches"], 1);
  EXPECT_EQ(j["winnersAgreed"], 0) << out;
  EXPECT_EQ(j["redirects"], 1) << out;
  // Searches after the kill pair up on the live nodes.
  ASSERT_EQ(runSim("online-match --server " + node(1).httpUrl() + " --realtime " + node(1).realtimeUrl() +
                       " --server-b " + node(2).httpUrl() + " --realtime-b " + node(2).realtimeUrl() + " --seed 6 --json",
                   out),
            0)
      << out;
  EXPECT_EQ(json::parse(out)["winnersAgreed"], 1);
}

TEST_F(GameNodes, PlayersOnDifferentNodesChatAndSeeEachOthersPresence) {
  const auto ann = player(0, "Ann"), bo = player(1, "Bo");
  servertest::HttpClient http(node(2).httpPort());
  ASSERT_EQ(http.post("/v1/me/friends/" + bo.id + "/request", json::object(), ann.ticket).status, 200);
  ASSERT_EQ(http.post("/v1/me/friends/" + ann.id + "/accept", json::object(), bo.ticket).status, 200);

  auto a = chat(0, ann);
  auto b = chat(1, bo);
  a->send({{"type", "presence.subscribe"}, {"ref", "w"}, {"ids", {bo.id}}});
  const auto first = a->waitFor([](const json& j) { return j.value("ref", "") == "w"; });
  ASSERT_TRUE(first);
  EXPECT_EQ((*first)["statuses"], json::parse(R"([{"id":")" + bo.id + R"(","status":2}])")) << "Bo is online on node b";

  // World chat: a line said on node b reaches a subscriber on node a.
  for (auto* c : {a.get(), b.get()}) {
    c->send({{"type", "subscribe"}, {"channel", "GlobalChat"}, {"ref", "s"}});
    ASSERT_TRUE(c->waitFor([](const json& j) { return j.value("ref", "") == "s"; }));
  }
  b->send({{"type", "publish"}, {"channel", "GlobalChat"}, {"text", "hello from b"}});
  const auto line = a->waitFor([&](const json& j) {
    if (j.value("type", "") != "messages") return false;
    for (const auto& m : j["messages"])
      if (m.value("message", "") == bo.name + "__nsl__hello from b") return true;
    return false;
  });
  EXPECT_TRUE(line) << "the world line did not cross nodes";

  // A private message to a friend online on another node is delivered there at once.
  b->send({{"type", "private"}, {"ref", "p"}, {"to", ann.id}, {"kind", "text"}, {"text", "psst"}});
  const auto ok = b->waitFor([](const json& j) { return j.value("ref", "") == "p"; });
  ASSERT_TRUE(ok);
  EXPECT_EQ((*ok).value("delivered", ""), "online") << ok->dump();
  const auto got = a->waitForType("private");
  ASSERT_TRUE(got);
  EXPECT_EQ((*got)["from"], bo.id);
  EXPECT_EQ((*got)["kept"], false);

  // Presence changes cross nodes; an offline friend's messages are kept in the database.
  const auto statusOfBo = [&] {
    const auto j = a->waitFor([](const json& f) { return f.value("type", "") == "presence" && !f.contains("ref"); });
    return j ? (*j)["statuses"][0]["status"].get<int>() : -1;
  };
  b->send({{"type", "presence.set"}, {"status", 0}});
  EXPECT_EQ(statusOfBo(), 0);
  b->send({{"type", "presence.set"}, {"status", 2}});
  EXPECT_EQ(statusOfBo(), 2);
  b->close();
  EXPECT_EQ(statusOfBo(), 0);
  a->send({{"type", "private"}, {"ref", "k"}, {"to", bo.id}, {"kind", "text"}, {"text", "later"}});
  const auto kept = a->waitFor([](const json& j) { return j.value("ref", "") == "k"; });
  ASSERT_TRUE(kept);
  EXPECT_EQ((*kept).value("delivered", ""), "kept");
  auto back = chat(2, bo);
  const auto waiting = back->waitForType("private");
  ASSERT_TRUE(waiting) << "the kept message reaches Bo on a third node";
  EXPECT_EQ((*waiting)["message"], "later");
}

TEST_F(GameNodes, ThePlayersOfAKilledNodeGoOfflineForTheirFriendsElsewhere) {
  auto doomed = std::make_unique<Node>(NodeSetup{redis_->url(), secret_->file, db_}, "chat-doomed");
  const auto ann = player(0, "Ann"), bo = player(0, "Bo");
  servertest::HttpClient http(node(0).httpPort());
  ASSERT_EQ(http.post("/v1/me/friends/" + bo.id + "/request", json::object(), ann.ticket).status, 200);
  ASSERT_EQ(http.post("/v1/me/friends/" + ann.id + "/accept", json::object(), bo.ticket).status, 200);
  auto watcher = chat(0, bo);
  watcher->send({{"type", "presence.subscribe"}, {"ref", "w"}, {"ids", {ann.id}}});
  ASSERT_TRUE(watcher->waitFor([](const json& j) { return j.value("ref", "") == "w"; }));
  const auto statusOfAnn = [&](std::chrono::milliseconds within) {
    const auto j = watcher->waitFor([](const json& f) { return f.value("type", "") == "presence" && !f.contains("ref"); },
                                    within);
    return j ? (*j)["statuses"][0]["status"].get<int>() : -1;
  };
  auto onDoomed = chat(0, ann);
  onDoomed.reset();
  EXPECT_EQ(statusOfAnn(3000ms), 2);
  EXPECT_EQ(statusOfAnn(3000ms), 0);
  auto there = std::make_unique<chattest::WsClient>(doomed->chatPort(), ann.ticket);
  ASSERT_TRUE(there->ok()) << there->status() << " on port " << doomed->chatPort();
  const auto first = there->next();
  ASSERT_TRUE(first) << there->closeCode() << " " << there->closeReason();
  ASSERT_EQ(first->value("type", ""), "welcome") << first->dump();
  EXPECT_EQ(statusOfAnn(3000ms), 2);
  doomed->kill9();
  // The dead node says nothing; the others stop hearing it and tell Ann's friends (within ~5 s).
  EXPECT_EQ(statusOfAnn(8000ms), 0);
}

TEST_F(GameNodes, AChatConnectionOnAnotherNodeReplacesTheOlderOne) {
  const auto ann = player(0, "Ann"), bo = player(0, "Bo");
  servertest::HttpClient http(node(0).httpPort());
  ASSERT_EQ(http.post("/v1/me/friends/" + bo.id + "/request", json::object(), ann.ticket).status, 200);
  ASSERT_EQ(http.post("/v1/me/friends/" + ann.id + "/accept", json::object(), bo.ticket).status, 200);
  auto watcher = chat(2, bo);
  watcher->send({{"type", "presence.subscribe"}, {"ref", "w"}, {"ids", {ann.id}}});
  ASSERT_TRUE(watcher->waitFor([](const json& j) { return j.value("ref", "") == "w"; }));

  auto first = chat(0, ann);
  auto second = chat(1, ann);
  ASSERT_TRUE(first->waitClosed());
  EXPECT_EQ(first->closeCode(), 4000);
  // Ann stays online (on node b): the watcher never hears that she went offline.
  EXPECT_FALSE(watcher->waitFor(
      [](const json& f) { return f.value("type", "") == "presence" && !f.contains("ref") && f["statuses"][0]["status"] == 0; },
      500ms));
  watcher->send({{"type", "presence.subscribe"}, {"ref", "again"}, {"ids", {ann.id}}});
  const auto now = watcher->waitFor([](const json& j) { return j.value("ref", "") == "again"; });
  ASSERT_TRUE(now);
  EXPECT_EQ((*now)["statuses"][0]["status"], 2);
}

}  // namespace
}  // namespace orv::clustertest
