// The start-up in process against a real server: coins brought down and reconciled, the server
// going away mid-session, servers that answer garbage or close connections.
#include "LoginFixture.h"
#include "game/account/LoginManager.h"
#include "game/account/PersistentConstants.h"
#include "game/economy/CoinDeduction.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/platform/Log.h"
#include "game/platform/Backend.h"
#include "host/net/HeadlessBoot.h"

#include <chrono>
#include <thread>
#include "tests/support/LoopbackHttpServer.h"

namespace orv::logintest {
namespace {

using K = PersistentConstants;

// Collects the log, so a test sees what the game reported.
struct Captured final : ILog {
  std::vector<std::string> errors;
  void Info(std::string_view) override {}
  void Error(std::string_view t) override { errors.emplace_back(t); }
  Captured() { SetLog(this); }
  ~Captured() override { SetLog(nullptr); }
};

// One start of the game on a data folder; the menus must open.
struct GameStart {
  GameStart(const std::string& dir, const std::string& url) : storage(dir), boot({url, "", std::nullopt, 30.0}) {
    GameConfig::ResetInstance();
  }
  HostStorage storage;
  HeadlessBoot boot;
};

TEST_F(LoginFixture, OfflineDebtIsTakenFromTheBackendBalanceAtLogin) {
  const std::string dir = GameDir();
  {
    GameStart g(dir, Url());
    ASSERT_TRUE(g.boot.Run(Shipped())) << g.boot.Reason();
    g.boot.Settle();
  }
  const std::string ticket = TicketOf(dir);
  AddCoins(ticket, 1000 - StartingCoins());
  WithSettings(dir, [] { PersistentManager::SetInt(K::OfflineCoinsDeducted, 200); });
  {
    GameStart g(dir, Url());
    ASSERT_TRUE(g.boot.Run(Shipped())) << g.boot.Reason();
    EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), 800);
    g.boot.Settle();
    EXPECT_EQ(PersistentManager::GetInt(K::OfflineCoinsDeducted, -1), 0);
  }
  EXPECT_EQ(BackendCoins(ticket), 800);
}

TEST_F(LoginFixture, TheServerStoppingMidSessionLosesNothingSavedLocally) {
  Captured log;
  const std::string dir = GameDir();
  {
    GameStart g(dir, Url());
    ASSERT_TRUE(g.boot.Run(Shipped())) << g.boot.Reason();
    g.boot.Settle();
    AddCoins(TicketOf(dir), 500 - StartingCoins());
  }
  const std::string ticket = TicketOf(dir);
  {
    GameStart g(dir, Url());
    ASSERT_TRUE(g.boot.Run(Shipped())) << g.boot.Reason();
    g.boot.Settle();
    ASSERT_EQ(InventoryManagementSystem::Instance().Chips(), 500);
    server_->stop();
    // A room fee charged while the server is gone: taken locally, owed to the backend.
    ASSERT_TRUE(InventoryManagementSystem::Instance().DecreaseChipsByAmount(100));
    bool charged = true;
    CoinDeduction::Instance().Charge(100, [&](bool ok) { charged = ok; });
    LoginManager::Instance().UpdatePlayerDataString({{K::GamesWon, "1"}});
    LoginManager::Instance().UpdatePlayerStatistics({{"XP", 10}});
    g.boot.Settle(15.0);
    EXPECT_FALSE(charged);
    EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), 400);
    EXPECT_EQ(PersistentManager::GetInt(K::OfflineCoinsDeducted, 0), 100);
  }
  EXPECT_FALSE(log.errors.empty());
  WithSettings(dir, [] {
    EXPECT_EQ(PersistentManager::GetInt(K::Chips, -1), 400);
    EXPECT_EQ(PersistentManager::GetInt(K::OfflineCoinsDeducted, -1), 100);
  });
  // Back on the same server data: the debt is paid and the balances agree.
  StartServer();
  {
    GameStart g(dir, Url());
    ASSERT_TRUE(g.boot.Run(Shipped())) << g.boot.Reason();
    g.boot.Settle();
    EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), 400);
    EXPECT_EQ(PersistentManager::GetInt(K::OfflineCoinsDeducted, -1), 0);
  }
  EXPECT_EQ(BackendCoins(TicketOf(dir)), 400);
}

TEST_F(LoginFixture, GarbageOrClosedConnectionsAreLoggedAndTheGameGoesOnOffline) {
  struct Case {
    const char* name;
    std::string reply;
  };
  const Case cases[] = {
      {"garbage", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\nConnection: close\r\n\r\n<html>oops!"},
      {"not the API's JSON", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\nConnection: close\r\n\r\n{\"data\":3"},
      {"an error without its object", "HTTP/1.1 500 Oops\r\nContent-Length: 2\r\nConnection: close\r\n\r\n[]"},
      {"closed at once", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Captured log;
    testsupport::LoopbackServer bad(c.reply);
    GameStart g(GameDir(), bad.Url());
    EXPECT_FALSE(g.boot.Run(Shipped()));
    EXPECT_EQ(g.boot.Boot().View().step, BootStep::InternetUnavailable) << g.boot.Reason();
    EXPECT_FALSE(log.errors.empty());
    // Play Offline reaches the menus with the shipped data.
    g.boot.Boot().OnBtnPlayOffline();
    for (int i = 0; i < 10 && g.boot.Boot().View().step != BootStep::Done; ++i) g.boot.Frame();
    EXPECT_EQ(g.boot.Boot().View().step, BootStep::Done);
    EXPECT_EQ(LoginManager::Instance().currentState, CurrentState::None);
  }
}

}  // namespace
}  // namespace orv::logintest

namespace orv::logintest {
namespace {

// A backend balance below zero (the server never makes one, a migrated account might hold one)
// becomes 0 locally and is topped up at the backend.
TEST(LoginManagerCoins, ANegativeBalanceBecomesZero) {
  testsupport::LoopbackServer backend("HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n{\"CH\":-50}");
  const std::string dir = servertest::makeTempDir();
  {
    HostStorage storage(dir);
    InstallOpenSslCrypto();
    CurlHttpClient http(1, 5);
    HttpBackendClient service(http, backend.Url());
    EconomyLoginSync sync;
    LoginManager::ResetInstance();
    auto& lm = LoginManager::Instance();
    lm.SetService(&service);
    lm.SetSync(&sync);
    SetBackend(&lm);
    InventoryManagementSystem::Instance().OverrideChips(300);
    lm.locks.AcquireMandatoryLocks();
    int fetched = 0;
    lm.OnVirtualCurrencyFetched.Subscribe([&] { ++fetched; });
    lm.GetUserVirtualCurrency();
    for (int i = 0; i < 500 && (http.Pending() > 0 || fetched == 0); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      http.DrainCompletions();
    }
    EXPECT_EQ(fetched, 1);
    EXPECT_FALSE(lm.locks.virtualCurrency);
    EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), 0);
    SetBackend(nullptr);
    LoginManager::ResetInstance();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orv::logintest
