/*
 * Runs the server binary as a child process and gives tests its ports, signed tickets and
 * authenticated clients. The constructor makes a data directory and a secret, forks, and reads the
 * child's standard output through a pipe until the ports are known; the destructor asks the child
 * to stop and reports a bad exit as a test failure. Tickets are signed with the same secret the
 * child was given. One instance, started on first use, is shared between tests and stopped by a
 * global test environment.
 */
#include "Fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <thread>

#include "backend/Tickets.h"

namespace orv::rttest {

ServerRun::ServerRun(std::vector<std::string> extra, const std::string& command) {
  char tmpl[] = "/tmp/orvanel-rt-test-XXXXXX";
  if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
  dataDir_ = tmpl;
  std::random_device rd;
  for (int i = 0; i < 48; ++i) secret_.push_back("0123456789abcdef"[rd() % 16]);
  std::ofstream(dataDir_ + "/secret") << secret_ << "\n";

  std::vector<std::string> args;
  if (!command.empty()) args.push_back(command);
  // Port 0 lets the system pick a free port, so servers running side by side do not collide; the
  // real numbers come back in the printed lines.
  for (const auto& a : std::vector<std::string>{"--data-dir", dataDir_, "--secret-file", dataDir_ + "/secret",
                                                "--listen", "127.0.0.1:0", "--realtime-listen", "127.0.0.1:0",
                                                "--log-level", "warn"})
    args.push_back(a);
  args.insert(args.end(), extra.begin(), extra.end());

  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test killed by its time limit takes its server along
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv;
    static std::string bin = ORVANEL_SERVER_BIN;
    argv.push_back(bin.data());
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(bin.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied from
    // the parent, and the closed pipe ends the parent's read loop early.
    _exit(127);
  }
  // The parent must give up its write end, or read would never report end of file after the child
  // dies.
  close(fds[1]);
  // Every service prints its line at once; the realtime line is the last.
  const bool every = command.empty();
  static const std::regex http(R"(^listening http://127\.0\.0\.1:(\d+)$)");
  static const std::regex ws(R"(^realtime ws://127\.0\.0\.1:(\d+)$)");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string got;
  // A read may stop inside a line, say after the 41 of port 41873, so the loop also waits for the
  // newline.
  while (got.find("realtime ws://") == std::string::npos || got.back() != '\n') {
    if (std::chrono::steady_clock::now() >= deadline) break;
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[256];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  for (std::size_t at = 0, nl; (nl = got.find('\n', at)) != std::string::npos; at = nl + 1)
    lines_.push_back(got.substr(at, nl - at));
  std::smatch m;
  if (every && !lines_.empty() && std::regex_match(lines_[0], m, http)) httpPort_ = std::stoi(m[1]);
  if (!lines_.empty() && std::regex_match(lines_.back(), m, ws)) port_ = std::stoi(m[1]);
  // A constructor that throws gets no destructor call, so the child is killed and reaped here.
  if (port_ == 0 || (every && httpPort_ == 0)) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    throw std::runtime_error("orvanel-server did not come up; it printed: " + got);
  }
}

ServerRun::~ServerRun() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  for (int i = 0; i < 800; ++i) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ADD_FAILURE() << "orvanel-server did not stop cleanly (status " << status << ")";
      std::error_code ec;
      std::filesystem::remove_all(dataDir_, ec);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  ADD_FAILURE() << "orvanel-server did not stop within 8 s of SIGTERM";
}

// The expiry is the current time plus validSeconds, so a negative value such as -10 makes a ticket
// that has already expired.
std::string ServerRun::ticket(const std::string& player, long long validSeconds) const {
  return server::TicketSigner(secret_).issue(player, static_cast<std::int64_t>(std::time(nullptr)) + validSeconds);
}

std::unique_ptr<RealtimeClient> ServerRun::client(const std::string& player) const {
  auto c = std::make_unique<RealtimeClient>(port_);
  c->auth(ticket(player));
  return c;
}

namespace {
std::unique_ptr<ServerRun>& sharedSlot() {
  static std::unique_ptr<ServerRun> s;
  return s;
}
// The shared server stops when the suite ends, while the test framework can still report.
class StopShared : public ::testing::Environment {
 public:
  void TearDown() override { sharedSlot().reset(); }
};
// Registered during static initialisation, before the tests run; the framework takes ownership of
// the pointer.
const auto* g_env = ::testing::AddGlobalTestEnvironment(new StopShared);
}  // namespace

ServerRun& sharedServer() {
  // No message rate or per-address limit: the suite's clients all come from the loopback address.
  auto& s = sharedSlot();
  if (!s) s = std::make_unique<ServerRun>(std::vector<std::string>{"--realtime-conns-per-address", "0",
                                                                   "--realtime-msg-rate", "0", "--player-ttl-ms", "5000"});
  return *s;
}

}  // namespace orv::rttest
