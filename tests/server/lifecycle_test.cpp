// Shutdown while a request is in flight, and what a returning login updates.
#include <future>

#include "HeldProvider.h"
#include "Suite.h"

namespace orv::servertest {
namespace {

using nlohmann::json;
using LifecycleTest = BackendTest;

// A social login that creates an account is held at the provider while SIGTERM arrives: the
// server stops taking connections but answers that login, writes the account whole, and exits 0.
TEST_P(LifecycleTest, ARequestInFlightFinishesDuringShutdown) {
  HeldProvider provider("held-" + unique("s"), "Held");
  auto inst = freshInstance();
  inst->start({"--social-url", provider.baseUrl()});
  HttpClient client(inst->process->port());
  auto login = std::async(std::launch::async, [&] {
    return client.post("/v1/auth/social", {{"accessToken", "anything"}, {"create", true}});
  });
  ASSERT_TRUE(provider.waitForRequest(std::chrono::seconds(10)));

  inst->process->terminate();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(inst->process->running()) << "the server quit with a request in flight";
  EXPECT_THROW(client.get("/health"), std::exception) << "a new connection was accepted while stopping";

  provider.release();
  const auto answer = login.get();
  ASSERT_EQ(answer.status, 200) << answer.body;
  EXPECT_TRUE(answer.json["created"].get<bool>());
  EXPECT_EQ(inst->process->wait(), 0);

  // After a restart the account is there, with its link and its starting balance.
  inst->start({"--social-url", provider.baseUrl()});
  HttpClient after(inst->process->port());
  const auto again = after.post("/v1/auth/social", {{"accessToken", "anything"}});
  ASSERT_EQ(again.status, 200) << again.body;
  EXPECT_EQ(again.json["playerId"], answer.json["playerId"]);
  EXPECT_EQ(after.get("/v1/me/currency", answer.json["ticket"]).json, json({{"CH", kStartingCoins}}));
  EXPECT_EQ(after.get("/v1/me/profile", answer.json["ticket"]).json["displayName"], "Held");
}

// A social login waiting on a slow provider holds no storage worker: with one worker, other
// calls are answered meanwhile.
TEST_P(LifecycleTest, ASlowProviderDoesNotHoldUpOtherCalls) {
  HeldProvider provider("slow-" + unique("s"), "Slow");
  auto inst = freshInstance();
  inst->start({"--social-url", provider.baseUrl(), "--workers", "1"});
  HttpClient client(inst->process->port());
  const auto ticket = client.post("/v1/auth/device", {{"deviceId", "meanwhile"}, {"create", true}}).json["ticket"].get<std::string>();
  auto login = std::async(std::launch::async, [&] {
    return client.post("/v1/auth/social", {{"accessToken", "anything"}, {"create", true}});
  });
  ASSERT_TRUE(provider.waitForRequest(std::chrono::seconds(10)));
  // The provider answers only once released, after this read: a read queued behind the login
  // would never be answered (the client gives up after 10 s and the test fails).
  EXPECT_EQ(client.get("/v1/me/data", ticket).status, 200);
  provider.release();
  EXPECT_EQ(login.get().status, 200);
}

// A returning player's country follows the login's X-Country header, else the server's
// --country; with neither it stays what it was.
TEST_P(LifecycleTest, AReturningLoginUpdatesTheCountry) {
  const auto device = unique("traveller");
  const auto loginFrom = [&](HttpClient& c, const std::string& country) {
    std::map<std::string, std::string> headers;
    if (!country.empty()) headers["X-Country"] = country;
    const auto r = c.request("POST", "/v1/auth/device", json{{"deviceId", device}, {"create", true}}.dump(), {}, headers);
    EXPECT_EQ(r.status, 200) << r.body;
    return c.get("/v1/me/profile", r.json.value("ticket", "")).json.value("country", "");
  };
  EXPECT_EQ(loginFrom(http(), ""), "unknown");
  EXPECT_EQ(loginFrom(http(), "BR"), "BR");
  EXPECT_EQ(loginFrom(http(), "DE"), "DE");
  EXPECT_EQ(loginFrom(http(), ""), "DE");
  EXPECT_EQ(loginFrom(http(), "germany"), "DE");  // not a code: ignored

  auto configured = freshInstance();
  configured->start({"--country", "FR"});
  HttpClient c(configured->process->port());
  EXPECT_EQ(loginFrom(c, ""), "FR");
  EXPECT_EQ(loginFrom(c, "IN"), "IN");
  EXPECT_EQ(loginFrom(c, ""), "FR");
}

// The timing counters see every answered request and start over on reset.
TEST_P(LifecycleTest, TimingCountsRequestsByStage) {
  auto inst = freshInstance();
  inst->start();
  HttpClient c(inst->process->port());
  const auto ticket = c.post("/v1/auth/device", {{"deviceId", "timed"}, {"create", true}}).json["ticket"].get<std::string>();
  for (int i = 0; i < 5; ++i) ASSERT_EQ(c.get("/v1/me/data", ticket).status, 200);
  const auto t = c.get("/debug/timing?reset=1").json;
  EXPECT_EQ(t["queued"]["count"], 6);  // the login and the reads went through a worker
  EXPECT_EQ(t["working"]["count"], 6);
  EXPECT_EQ(t["total"]["count"], 6);   // the timing request itself is not answered yet
  EXPECT_LE(t["working"]["p50us"].get<int>(), t["total"]["maxus"].get<int>());
  EXPECT_EQ(c.get("/debug/timing").json["queued"]["count"], 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, LifecycleTest, ::testing::Values("sqlite", "postgres"));

}  // namespace
}  // namespace orv::servertest
