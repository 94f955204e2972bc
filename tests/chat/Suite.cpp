/*
 * Gives the chat tests their servers, accounts and connections, once per storage engine named by
 * the test parameter. SetUp starts an engine's server on first use and later tests reuse it from a
 * shared map, so tests keep apart by unique names, not by an empty database. Players sign up over
 * HTTP, and the ticket they get there opens their chat connection. A global environment stops the
 * shared servers after the last test.
 */
#include "Suite.h"

#include <atomic>
#include <map>
#include <random>

#include "PostgresCluster.h"
#include "ServerProcess.h"

namespace orv::chattest {
namespace {

using servertest::PostgresCluster;

std::map<std::string, std::unique_ptr<Instance>>& sharedInstances() {
  static std::map<std::string, std::unique_ptr<Instance>> m;
  return m;
}

class StopEverything : public ::testing::Environment {
 public:
  void TearDown() override {
    // Servers go first, as those on the postgres engine use the cluster that is shut down next.
    sharedInstances().clear();
    PostgresCluster::shutdown();
  }
};
const auto* g_env = ::testing::AddGlobalTestEnvironment(new StopEverything);

// to_string on the double itself would give "40.000000"; the cast gives "40" and drops any
// fraction.
std::string fmt(double v) { return std::to_string(static_cast<int>(v)); }

}  // namespace

std::vector<std::string> Instance::args(const std::vector<std::string>& extra) const {
  std::vector<std::string> a{"--listen", "127.0.0.1:0", "--data-dir", dataDir, "--db", db, "--workers", "2",
                             "--log-level", "warn", "--login-rate", "0", "--chat-rate", fmt(kRate),
                             "--chat-burst", fmt(kBurst), "--chat-push-poll-ms", "50"};
  a.insert(a.end(), extra.begin(), extra.end());
  return a;
}

void Instance::start(const std::vector<std::string>& extra) {
  // The old server has to be gone before the new one opens the same data folder and database; the
  // assignment alone would start the new one first. As args() listens on port 0, the system picks
  // the port, and it can change with a restart.
  process.reset();
  process = std::make_unique<ChatProcess>(args(extra), true);
}

std::unique_ptr<Instance> ChatTest::freshInstance() {
  auto inst = std::make_unique<Instance>();
  inst->dataDir = servertest::makeTempDir();
  inst->db = GetParam() == "postgres" ? PostgresCluster::instance()->createDatabase()
                                      : "sqlite:" + inst->dataDir + "/backend.sqlite";
  return inst;
}

void ChatTest::SetUp() {
  if (GetParam() == "postgres" && !PostgresCluster::instance())
    GTEST_SKIP() << "PostgreSQL tests skipped: " << PostgresCluster::reason();
  auto& slot = sharedInstances()[GetParam()];
  if (!slot) {
    slot = freshInstance();
    slot->start();
  }
  shared_ = slot.get();
  http_ = std::make_unique<servertest::HttpClient>(slot->process->httpPort());
}

std::string ChatTest::unique(const std::string& prefix) {
  static const std::string run = std::to_string(std::random_device{}() % 100000);
  static std::atomic<int> n{0};
  // The x keeps run and counter apart: run 1 with count 23 gives 1x23 and run 12 with count 3
  // gives 12x3, where both would otherwise read 123.
  return prefix + run + "x" + std::to_string(++n);
}

Player ChatTest::player(const std::string& hint) { return player(http(), hint); }

Player ChatTest::player(servertest::HttpClient& via, const std::string& hint) {
  const auto r = via.post("/v1/auth/device", {{"deviceId", unique("dev")}, {"deviceName", "test"}, {"create", true}});
  EXPECT_EQ(r.status, 200) << r.body;
  Player p{r.json.value("playerId", ""), r.json.value("ticket", ""), unique(hint)};
  EXPECT_EQ(via.patch("/v1/me/profile", {{"displayName", p.name}}, p.ticket).status, 200);
  return p;
}

void ChatTest::befriend(const Player& a, const Player& b) { befriend(http(), a, b); }

// A failed ASSERT returns from this helper only; the calling test goes on.
void ChatTest::befriend(servertest::HttpClient& via, const Player& a, const Player& b) {
  ASSERT_EQ(via.post("/v1/me/friends/" + b.id + "/request", nlohmann::json::object(), a.ticket).status, 200);
  ASSERT_EQ(via.post("/v1/me/friends/" + a.id + "/accept", nlohmann::json::object(), b.ticket).status, 200);
}

std::unique_ptr<WsClient> ChatTest::connect(const Player& p, int port) {
  auto c = std::make_unique<WsClient>(port ? port : chatPort(), p.ticket);
  EXPECT_TRUE(c->ok()) << "upgrade refused with " << c->status();
  const auto welcome = c->waitForType("welcome");
  EXPECT_TRUE(welcome) << "no welcome for " << p.name;
  if (welcome) {
    EXPECT_EQ((*welcome)["playerId"], p.id);
  }
  return c;
}

}  // namespace orv::chattest
