#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "host/net/CurlHttpClient.h"

namespace orv {
namespace {

// A one-shot HTTP server on a loopback port that answers every connection with a fixed reply.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::string reply) : reply_(std::move(reply)) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 8);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] {
      while (!stop_) {
        const int c = accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        char buf[4096];
        (void)!read(c, buf, sizeof buf);
        (void)!write(c, reply_.data(), reply_.size());
        close(c);
      }
    });
  }
  ~LoopbackServer() {
    stop_ = true;
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  std::string reply_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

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
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  http.DrainCompletions();
  EXPECT_FALSE(called);
  EXPECT_EQ(http.Pending(), 0u);
}

}  // namespace
}  // namespace orv
