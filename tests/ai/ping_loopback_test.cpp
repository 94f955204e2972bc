// The computer's connectivity check through the real HTTP client against loopback servers.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "host/net/CurlHttpClient.h"
#include "tests/ai/AITestTable.h"
#include "tests/support/LoopbackHttpServer.h"

namespace orv {
namespace {

using testsupport::LoopbackServer;

// Frames on the main loop until the check's request has completed (bounded at 10 s of real time).
void RunUntilAnswered(aitest::TestTable& t, AIInput& ai, CurlHttpClient& http) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (http.Pending() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    http.DrainCompletions();
  }
  ASSERT_EQ(http.Pending(), 0u) << "the check did not complete";
  // The next check starts 2 s later on the loop's clock.
  t.clock.Tick(AIInput::PING_INTERVAL);
  ai.Update();
}

TEST(AIPingLoopback, AnswersAndFailuresSetTheConnectionFlag) {
  const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
  const std::string unavailable = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  struct Case {
    const char* name;
    const std::string* reply;  // nullptr: nothing listens on the port
    bool offline;
  };
  const Case cases[] = {{"200", &ok, false}, {"503", &unavailable, true}, {"closed port", nullptr, true}};
  for (const Case& c : cases) {
    std::unique_ptr<LoopbackServer> server;
    testsupport::ClosedLoopbackPort closed;
    std::string url = closed.Url();
    if (c.reply) {
      server = std::make_unique<LoopbackServer>(*c.reply);
      url = server->Url();
    }
    aitest::TestTable t;
    t.Place(0, 0.0f, 0.0f);
    CurlHttpClient http(1, 5);
    AIInputDeps deps = t.Deps(&http);
    deps.pingUrl = url;
    AIInput ai(deps);
    ai.notConnectedToServer = !c.offline;  // start from the opposite answer
    RunUntilAnswered(t, ai, http);
    EXPECT_EQ(ai.notConnectedToServer, c.offline) << c.name;
    EXPECT_EQ(http.Pending(), 1u) << c.name << ": the next check is under way";
  }
}

}  // namespace
}  // namespace orv
