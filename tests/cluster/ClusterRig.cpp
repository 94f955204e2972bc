/*
 * Starts and ends the child processes of the cluster tests and makes the temporary folders and the
 * ticket secret they use. Both process classes start their child with spawn and end it with reap,
 * and a pid of -1 means there is no child to wait for. Redis counts as up once its port accepts a
 * connection, a node once its output shows its realtime address. A node is told the Redis URL and
 * the secret's path on its command line, so both must exist first.
 */
#include "ClusterRig.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <stdexcept>
#include <thread>

#include "backend/Tickets.h"

namespace orv::clustertest {

namespace {

// A failed exec is not reported here: the child just exits with 127, so callers must wait for a
// sign of life. The kernel ties the death signal to the forking thread, so a child started from a
// short-lived thread dies with it.
pid_t spawn(const std::string& bin, const std::vector<std::string>& args, int outFd, const std::string& errFile) {
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test killed by its time limit takes its children along
    if (outFd >= 0) dup2(outFd, 1);
    if (!errFile.empty()) {
      if (FILE* f = std::fopen(errFile.c_str(), "w")) dup2(fileno(f), 2);
    }
    // execvp takes writable pointers ended by a null, so the strings are copied into locals that
    // last until the exec.
    std::vector<char*> argv;
    std::string b = bin;
    argv.push_back(b.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(b.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

// Polls 800 times at 10 ms, so a child has about 8 s to obey the signal before SIGKILL. Setting
// pid to -1 makes a second call do nothing.
void reap(pid_t& pid, int signal) {
  if (pid <= 0) return;
  kill(pid, signal);
  for (int i = 0; i < 800; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

// Binding to port 0 makes the kernel choose; the socket is closed so that the server can bind that
// number itself.
int freePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

bool accepts(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return ok;
}

}  // namespace

std::string tempDir(const std::string& prefix) {
  // mkdtemp overwrites the X's in place, so the string ends up holding the real path.
  std::string tmpl = "/tmp/orvanel-" + prefix + "-XXXXXX";
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
  return tmpl;
}

bool RedisRun::installed() { return std::system("command -v redis-server >/dev/null 2>&1") == 0; }

RedisRun::RedisRun() : port_(freePort()), dir_(tempDir("redis")) { start(); }

RedisRun::~RedisRun() {
  stop();
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

// Without daemonizing, the server stays our direct child and pid_ is the process to kill. It has
// about 5 s to accept connections.
void RedisRun::start() {
  pid_ = spawn("redis-server",
               {"--port", std::to_string(port_), "--bind", "127.0.0.1", "--dir", dir_, "--save", "", "--appendonly",
                "no", "--daemonize", "no", "--loglevel", "warning", "--logfile", dir_ + "/redis.log"},
               -1, dir_ + "/redis.log");
  for (int i = 0; i < 500; ++i) {
    if (accepts(port_)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  throw std::runtime_error("redis-server did not come up on port " + std::to_string(port_));
}

void RedisRun::stop() { reap(pid_, SIGKILL); }

Secret::Secret() : dir(tempDir("cluster-secret")), file(dir + "/secret") {
  std::random_device rd;
  for (int i = 0; i < 48; ++i) value.push_back("0123456789abcdef"[rd() % 16]);
  std::ofstream(file) << value << "\n";
}

Secret::~Secret() {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

std::string Secret::ticket(const std::string& player) const {
  return server::TicketSigner(value).issue(player, static_cast<std::int64_t>(std::time(nullptr)) + 3600);
}

Node::Node(const NodeSetup& setup, const std::string& name) : name_(name), dir_(tempDir("node")) {
  std::vector<std::string> args;
  if (setup.db.empty()) args.push_back("realtime");
  for (const auto& a : std::vector<std::string>{"--data-dir", dir_, "--secret-file", setup.secretFile, "--listen",
                                                "127.0.0.1:0", "--realtime-listen", "127.0.0.1:0", "--chat-listen",
                                                "127.0.0.1:0", "--redis", setup.redisUrl, "--node-name", name,
                                                "--log-level", "info", "--login-rate", "0"})
    args.push_back(a);
  if (!setup.db.empty()) {
    args.push_back("--db");
    args.push_back(setup.db);
  }
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  pid_ = spawn(ORVANEL_SERVER_BIN, args, fds[1], dir_ + "/stderr.log");
  // With the parent's write end closed, read returns 0 when the child dies, instead of the loop
  // running to its deadline.
  close(fds[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::string got;
  // The final newline shows that the port's digits are complete, as a read may end in the middle
  // of a number. back() is never reached on an empty string, because find fails first.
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
  std::smatch m;
  static const std::regex http(R"(listening http://127\.0\.0\.1:(\d+))"), chat(R"(chat ws://127\.0\.0\.1:(\d+)/chat)"),
      rt(R"(realtime ws://127\.0\.0\.1:(\d+))");
  if (std::regex_search(got, m, http)) httpPort_ = std::stoi(m[1]);
  if (std::regex_search(got, m, chat)) chatPort_ = std::stoi(m[1]);
  if (std::regex_search(got, m, rt)) rtPort_ = std::stoi(m[1]);
  if (rtPort_ == 0) {
    // A throwing constructor gets no destructor call, so the child is ended here.
    reap(pid_, SIGKILL);
    std::ifstream log(dir_ + "/stderr.log");
    const std::string err((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    throw std::runtime_error("node " + name + " did not come up; it printed: " + got + " " + err);
  }
}

Node::~Node() {
  reap(pid_, SIGTERM);
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

// Waiting for the process means its sockets are closed on return; the destructor then only removes
// the folder.
void Node::kill9() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace orv::clustertest
