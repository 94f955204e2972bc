#pragma once
// A real orvanel-server on loopback with its own data folder, and the game's data folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "HttpClient.h"
#include "ServerProcess.h"
#include "game/account/GameConfig.h"
#include "game/account/PersistentManager.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/platform/Files.h"
#include "game/screens/Bootstrap.h"
#include "host/crypto/OpenSslCrypto.h"
#include "host/store/HostStorage.h"

namespace orv::logintest {

inline ShippedData Shipped() {
  auto read = [](const char* name) { return Files().ReadShipped(name).value_or(""); };
  return {read("RoomData.json"), read("XPData.json"), read("Inventory.json"), read("AchievementsData.json"),
          read("Tips.json")};
}

class LoginFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallOpenSslCrypto();
    serverDir_ = servertest::makeTempDir();
    StartServer();
  }
  void TearDown() override {
    server_.reset();
    std::filesystem::remove_all(serverDir_);
    for (const auto& d : gameDirs_) std::filesystem::remove_all(d);
  }
  void StartServer() {
    server_ = std::make_unique<servertest::ServerProcess>(
        std::vector<std::string>{"--listen", "127.0.0.1:0", "--data-dir", serverDir_});
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(server_->port()); }
  servertest::HttpClient Api() const { return servertest::HttpClient(server_->port()); }
  std::string GameDir() {
    gameDirs_.push_back(servertest::makeTempDir());
    return gameDirs_.back();
  }
  // The settings of a game data folder, read or changed while no game uses it.
  template <typename F>
  void WithSettings(const std::string& dir, F f) {
    HostStorage storage(dir);
    GameConfig::ResetInstance();
    f();
    storage.Flush();
  }
  // A ticket for the account of a game data folder's device, as that device would get.
  std::string TicketOf(const std::string& dir) {
    std::string deviceId;
    WithSettings(dir, [&] { deviceId = PersistentManager::GetString("com.vantorel.deviceid"); });
    const auto r = Api().post("/v1/auth/device", {{"deviceId", deviceId}, {"create", false}});
    EXPECT_EQ(r.status, 200) << r.body;
    return r.json.value("ticket", "");
  }
  // The wallet's starting coins of a new install (the shipped inventory's initial quantity).
  static int32_t StartingCoins() {
    HostStorage storage(servertest::makeTempDir());
    return InventoryManagementSystem::ParseInitialChips(Files().ReadShipped("Inventory.json").value_or(""), "Inventory.json");
  }
  int64_t BackendCoins(const std::string& ticket) { return Api().get("/v1/me/currency", ticket).json.value("CH", -1); }
  // Adds amount at the backend (a negative amount is subtracted).
  void AddCoins(const std::string& ticket, int amount) {
    const auto r = Api().post(amount < 0 ? "/v1/me/currency/subtract" : "/v1/me/currency/add",
                              {{"code", "CH"}, {"amount", amount < 0 ? -amount : amount}, {"reason", "test"}}, ticket);
    ASSERT_EQ(r.status, 200) << r.body;
  }

  std::string serverDir_;
  std::unique_ptr<servertest::ServerProcess> server_;
  std::vector<std::string> gameDirs_;
};

}  // namespace orv::logintest
