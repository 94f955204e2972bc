/*
 * Gives each test a server on the engine named by its parameter. SetUp() starts one shared
 * instance per engine on first need and gives the test its own HttpClient to it; freshInstance()
 * only prepares the folder and database, and the caller runs start() with its own options. Shared
 * instances live in a map until StopEverything clears it at the end of the run, and unique() keeps
 * tests apart on the shared data.
 */
#include "Suite.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <random>

namespace orv::servertest {
namespace {

std::map<std::string, std::unique_ptr<Instance>>& sharedInstances() {
  static std::map<std::string, std::unique_ptr<Instance>> m;
  return m;
}

// Servers and the PostgreSQL cluster stop when the suite ends, before the process exits.
class StopEverything : public ::testing::Environment {
 public:
  void TearDown() override {
    // Servers go first, since those on the postgres engine still use the cluster that the next
    // line stops.
    sharedInstances().clear();
    PostgresCluster::shutdown();
  }
};
const auto* g_env = ::testing::AddGlobalTestEnvironment(new StopEverything);

std::string runTag() {
  static const std::string tag = [] {
    std::random_device rd;
    return std::to_string(rd() % 1000000);
  }();
  return tag;
}

}  // namespace

std::vector<std::string> Instance::baseArgs() const {
  std::vector<std::string> args = {"--listen", "127.0.0.1:0", "--data-dir", dataDir, "--db", db, "--workers", "2"};
  if (!socialDb.empty()) args.insert(args.end(), {"--social-db", socialDb});
  return args;
}

int Instance::admin(const std::vector<std::string>& args, std::string& out) const {
  std::vector<std::string> all = {"--data-dir", dataDir, "--db", db, "--log-level", "warn"};
  if (!socialDb.empty()) all.insert(all.end(), {"--social-db", socialDb});
  all.push_back("admin");
  all.insert(all.end(), args.begin(), args.end());
  return runServerCommand(all, out);
}

void Instance::start(const std::vector<std::string>& extra) {
  // The old server must have ended before a new one opens the same data folder and database.
  process.reset();
  auto args = baseArgs();
  // An option given in extra replaces the base's (the command line takes each once).
  for (const auto& e : extra) {
    auto it = std::find(args.begin(), args.end(), e);
    // With extra {"--workers", "4"}, the base's "--workers", "2" is erased as a pair and the new
    // pair is appended below. Every base option takes exactly one value, which the two-element
    // erase relies on.
    if (e.rfind("--", 0) == 0 && it != args.end() && it + 1 != args.end()) args.erase(it, it + 2);
  }
  args.insert(args.end(), extra.begin(), extra.end());
  process = std::make_unique<ServerProcess>(args);
}

std::unique_ptr<Instance> BackendTest::freshInstance() {
  auto inst = std::make_unique<Instance>();
  inst->dataDir = makeTempDir();
  if (GetParam() == "postgres") {
    // There is no null check because SetUp() skips the test body when there is no cluster.
    inst->db = PostgresCluster::instance()->createDatabase();
    inst->socialDb = inst->db;  // the provider's tables beside the backend's, in their own schema versions
  } else {
    inst->db = "sqlite:" + inst->dataDir + "/backend.sqlite";
  }
  return inst;
}

void BackendTest::SetUp() {
  if (GetParam() == "postgres" && !PostgresCluster::instance())
    GTEST_SKIP() << "PostgreSQL tests skipped: " << PostgresCluster::reason();
  auto& slot = sharedInstances()[GetParam()];
  if (!slot) {
    slot = freshInstance();
    slot->start({"--login-rate", "0"});
  }
  shared_ = slot.get();
  client_ = std::make_unique<HttpClient>(slot->process->port());
}

std::string BackendTest::unique(const std::string& prefix) {
  static std::atomic<int> n{0};
  return prefix + runTag() + "x" + std::to_string(++n);
}

Player BackendTest::login(const std::string& deviceHint) {
  const auto r = http().post("/v1/auth/device", {{"deviceId", unique(deviceHint)}, {"deviceName", "test"}, {"create", true}});
  // EXPECT rather than ASSERT, since ASSERT needs a function returning void; the value() calls
  // below fall back to empty strings when the reply lacks the keys.
  EXPECT_EQ(r.status, 200) << r.body;
  return {r.json.value("playerId", ""), r.json.value("ticket", "")};
}

}  // namespace orv::servertest
