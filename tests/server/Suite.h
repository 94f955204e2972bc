#pragma once
// The suite's fixture: one shared server per storage engine (tests make their own players and
// statistic names, so they do not see each other), and fresh servers for tests that need their
// own settings or clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HttpClient.h"
#include "PostgresCluster.h"
#include "ServerProcess.h"

namespace orv::servertest {

// The "CH" a new account opens with when the server is given no --starting-coins.
constexpr std::int64_t kStartingCoins = 2500;

struct Player {
  std::string id, ticket;
};

// One data folder and database, and the server process running on them.
struct Instance {
  std::string dataDir, db, socialDb;  // socialDb empty: the identity provider's SQLite file in dataDir
  std::unique_ptr<ServerProcess> process;
  std::vector<std::string> baseArgs() const;
  void start(const std::vector<std::string>& extra = {});
  // Runs `orvanel-server admin ARGS...` on this instance's databases; answers the exit status.
  int admin(const std::vector<std::string>& args, std::string& out) const;
};

class BackendTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override;
  // A fresh instance on this test's engine (a new SQLite file or a new PostgreSQL database).
  std::unique_ptr<Instance> freshInstance();
  HttpClient& http() { return *client_; }
  Player login(const std::string& deviceHint = "dev");
  std::string unique(const std::string& prefix);  // a name no other test uses
  Instance* shared_ = nullptr;

 private:
  std::unique_ptr<HttpClient> client_;
};

}  // namespace orv::servertest
