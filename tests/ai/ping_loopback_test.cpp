// The computer's connectivity check through the real HTTP client against loopback servers.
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
#include "tests/ai/AITestTable.h"

namespace orv {
namespace {

// An HTTP server on a loopback port that answers every connection with a fixed reply.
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
    std::string url;
    {
      LoopbackServer probe(ok);  // reserve a port, then close it for the closed-port case
      url = probe.Url();
    }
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
