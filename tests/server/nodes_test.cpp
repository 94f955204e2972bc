// Two backend nodes on one PostgreSQL database, sharing only the ticket secret: either node
// accepts the other's tickets and sees the other's writes at once (the nodes keep no state).
#include <fstream>
#include <future>

#include "Suite.h"

namespace orv::servertest {
namespace {

using nlohmann::json;

class TwoNodesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PostgresCluster::instance()) GTEST_SKIP() << "PostgreSQL tests skipped: " << PostgresCluster::reason();
    db_ = PostgresCluster::instance()->createDatabase();
    secret_ = makeTempDir() + "/ticket-secret";
    std::ofstream(secret_) << "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\n";
    a_ = node(secret_);
    b_ = node(secret_);
  }
  std::unique_ptr<ServerProcess> node(const std::string& secret) {
    return std::make_unique<ServerProcess>(std::vector<std::string>{"--listen", "127.0.0.1:0", "--data-dir", makeTempDir(),
                                                                    "--db", db_, "--secret-file", secret, "--workers",
                                                                    "2", "--login-rate", "0"});
  }
  std::string db_, secret_;
  std::unique_ptr<ServerProcess> a_, b_;
};

TEST_F(TwoNodesTest, TicketsAndWritesOfOneNodeHoldOnTheOther) {
  HttpClient a(a_->port()), b(b_->port());
  const auto login = a.post("/v1/auth/device", {{"deviceId", "two-nodes"}, {"create", true}});
  ASSERT_EQ(login.status, 200) << login.body;
  const auto ticket = login.json["ticket"].get<std::string>();

  EXPECT_EQ(b.get("/v1/me/currency", ticket).json, json({{"CH", kStartingCoins}}));
  ASSERT_EQ(a.post("/v1/me/currency/add", {{"code", "CH"}, {"amount", 100}, {"reason", "prize"}}, ticket).status, 200);
  EXPECT_EQ(b.get("/v1/me/currency", ticket).json, json({{"CH", kStartingCoins + 100}}));
  ASSERT_EQ(b.post("/v1/me/currency/subtract", {{"code", "CH"}, {"amount", 30}, {"reason", "entry fee"}}, ticket).status,
            200);
  EXPECT_EQ(a.get("/v1/me/currency", ticket).json, json({{"CH", kStartingCoins + 70}}));
  const auto ledger = a.get("/v1/me/currency/ledger", ticket).json["entries"];
  ASSERT_EQ(ledger.size(), 3u);
  EXPECT_EQ(ledger[0]["reason"], "entry fee");
  EXPECT_EQ(ledger[1]["reason"], "prize");

  ASSERT_EQ(b.patch("/v1/me/data", {{"set", {{"com.vantorel.gameswon", "3"}}}}, ticket).status, 200);
  EXPECT_EQ(a.get("/v1/me/data", ticket).json["data"]["com.vantorel.gameswon"], "3");
  // The same device logging in on the other node finds the same account.
  EXPECT_EQ(b.post("/v1/auth/device", {{"deviceId", "two-nodes"}}).json["playerId"], login.json["playerId"]);

  // A node with another secret shares the database but not the tickets.
  const auto otherSecret = makeTempDir() + "/ticket-secret";
  auto stranger = node(otherSecret);
  EXPECT_EQ(HttpClient(stranger->port()).get("/v1/me/currency", ticket).status, 401);
}

// Subtractions racing on both nodes never take the balance below zero, and each success has its
// ledger row: the starting coins, 20 subtractions of a tenth of them, exactly 10 succeed.
TEST_F(TwoNodesTest, RacingSubtractionsOnBothNodesStayAtomic) {
  HttpClient a(a_->port()), b(b_->port());
  const auto ticket = a.post("/v1/auth/device", {{"deviceId", "racer"}, {"create", true}}).json["ticket"].get<std::string>();
  std::vector<std::future<int>> calls;
  for (int i = 0; i < 20; ++i) {
    calls.push_back(std::async(std::launch::async, [&, i] {
      return (i % 2 ? a : b).post("/v1/me/currency/subtract", {{"code", "CH"}, {"amount", kStartingCoins / 10}, {"reason", "fee"}}, ticket).status;
    }));
  }
  int ok = 0, refused = 0;
  for (auto& c : calls) {
    const int status = c.get();
    ok += status == 200;
    refused += status == 409;
  }
  EXPECT_EQ(ok, 10);
  EXPECT_EQ(refused, 10);
  EXPECT_EQ(b.get("/v1/me/currency", ticket).json, json({{"CH", 0}}));
  EXPECT_EQ(a.get("/v1/me/currency/ledger?count=100", ticket).json["entries"].size(), 11u);
}

}  // namespace
}  // namespace orv::servertest
