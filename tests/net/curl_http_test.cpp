/*
 * Runs CurlHttpClient against small servers on the loopback address and checks when and how it
 * reports a result. A request is started with a callback, and the result is handed over only when
 * the test calls DrainCompletions, so a test has to keep draining to see anything. The cases cover
 * a normal reply, the error flags, a cancelled request and destruction in the middle of a
 * transfer.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "host/net/CurlHttpClient.h"
#include "tests/support/LoopbackHttpServer.h"

namespace orv {
namespace {

using testsupport::LoopbackServer;

// Drains until the client has nothing pending (bounded: 10 seconds).
void DrainUntilIdle(CurlHttpClient& http) {
  for (int i = 0; i < 1000 && http.Pending() > 0; ++i) {
    http.DrainCompletions();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TEST(CurlHttpClient, DeliversBodyAndStatusOnlyWhenDrained) {
  LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
  CurlHttpClient http;
  int calls = 0;
  HttpResponse got;
  http.Get(server.Url(), [&](const HttpResponse& r) { ++calls; got = r; });
  // The pause gives the reply time to arrive, so a count of zero shows that it is being held back.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(calls, 0) << "completions wait for the loop";
  DrainUntilIdle(http);
  ASSERT_EQ(calls, 1);
  EXPECT_FALSE(got.isNetworkError);
  EXPECT_FALSE(got.isHttpError);
  EXPECT_EQ(got.responseCode, 200);
  EXPECT_EQ(got.text, "hello");
}

TEST(CurlHttpClient, ErrorsAreFlagged) {
  LoopbackServer server("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  CurlHttpClient http(1, 5);
  HttpResponse status, refused, local;
  http.Get(server.Url(), [&](const HttpResponse& r) { status = r; });
  http.Get("http://127.0.0.1:1/", [&](const HttpResponse& r) { refused = r; });
  // libcurl itself can read file URLs, so this refusal has to come from the client. The empty text
  // shows that no file content got through.
  http.Get("file:///etc/hostname", [&](const HttpResponse& r) { local = r; });
  DrainUntilIdle(http);
  EXPECT_TRUE(status.isHttpError);
  EXPECT_EQ(status.responseCode, 503);
  EXPECT_TRUE(refused.isNetworkError);
  EXPECT_TRUE(local.isNetworkError) << "only http and https are fetched";
  EXPECT_TRUE(local.text.empty());
}

TEST(CurlHttpClient, CancelledRequestNeverCallsBack) {
  LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
  CurlHttpClient http;
  bool called = false;
  const HttpRequestId id = http.Get(server.Url(), [&](const HttpResponse&) { called = true; });
  http.Cancel(id);
  // The wait leaves time for a reply to arrive, so a late callback would be seen at the drain.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  http.DrainCompletions();
  EXPECT_FALSE(called);
  EXPECT_EQ(http.Pending(), 0u);
}

TEST(CurlHttpClient, DestructionAbortsATransferToAHostThatDoesNotAnswer) {
  testsupport::SilentLoopbackPort silent;
  constexpr long TIMEOUT = 30;
  const auto start = std::chrono::steady_clock::now();
  {
    CurlHttpClient http(1, TIMEOUT);
    bool called = false;
    http.Get(silent.Url(), [&](const HttpResponse&) { called = true; });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the transfer is waiting for a reply
    http.DrainCompletions();
    EXPECT_FALSE(called);
  }
  // Quitting does not wait for the transfer's time-out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(TIMEOUT / 2));
}

}  // namespace
}  // namespace orv
