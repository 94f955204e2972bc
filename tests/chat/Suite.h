#pragma once
// The chat suite's fixture: one shared server (backend and chat) per storage engine, players
// made fresh for each test, and fresh instances for tests that restart a server or run the
// chat service alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ChatProcess.h"
#include "HttpClient.h"
#include "WsClient.h"

namespace orv::chattest {

struct Player {
  std::string id, ticket, name;
};

// A data folder and database, and the servers running on them.
struct Instance {
  std::string dataDir, db;
  std::unique_ptr<ChatProcess> process;
  std::vector<std::string> args(const std::vector<std::string>& extra) const;
  void start(const std::vector<std::string>& extra = {});
};

// The shared server's chat limits: a burst of 5 frames, then 40 a second.
inline constexpr double kRate = 40, kBurst = 5;

class ChatTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override;
  std::unique_ptr<Instance> freshInstance();
  servertest::HttpClient& http() { return *http_; }
  int chatPort() const { return shared_->process->chatPort(); }
  // A new account with a display name of its own.
  Player player(const std::string& hint = "p");
  Player player(servertest::HttpClient& via, const std::string& hint);
  void befriend(const Player& a, const Player& b);  // a asks, b accepts
  void befriend(servertest::HttpClient& via, const Player& a, const Player& b);
  // A chat connection that has received its welcome.
  std::unique_ptr<WsClient> connect(const Player& p, int port = 0);
  std::string unique(const std::string& prefix);
  Instance* shared_ = nullptr;

 private:
  std::unique_ptr<servertest::HttpClient> http_;
};

}  // namespace orv::chattest
