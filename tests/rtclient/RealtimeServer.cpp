/*
 * Forks the server binary with loopback ports the system picks, then reads its standard output
 * until the backend and realtime addresses have appeared, and keeps them for the tests to connect
 * to. Stop ends the child, closes the pipe and removes the data folder; the destructor and a
 * constructor that gives up both go through it.
 */
#include "RealtimeServer.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <stdexcept>
#include <thread>

namespace orv::rtclienttest {

// mkdtemp fills in the X's in place, so tmpl has to be a writable array. The caller owns the new
// folder and has to remove it.
std::string TempDir() {
  char tmpl[] = "/tmp/orvanel-rtclient-XXXXXX";
  if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
  return tmpl;
}

RealtimeServer::RealtimeServer(std::vector<std::string> extra) : dir_(TempDir()) {
  std::vector<std::string> args{ORVANEL_SERVER_BIN, "--listen", "127.0.0.1:0", "--realtime-listen", "127.0.0.1:0",
                                "--data-dir", dir_, "--log-level", "warn"};
  args.insert(args.end(), extra.begin(), extra.end());
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  // While the parent held a write end too, read would not report end of file when the child dies.
  close(fds[1]);
  out_ = fds[0];  // kept open for the process's life, so a late line never meets a closed pipe
  static const std::regex httpLine(R"(listening (http://127\.0\.0\.1:\d+))"), wsLine(R"(realtime (ws://127\.0\.0\.1:\d+))"),
      chatLine(R"(chat (ws://127\.0\.0\.1:\d+/chat))");
  std::string got;
  std::smatch m;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // A missing chat address does not hold up the start. Text piles up in got because one read may
  // end in the middle of a line.
  while ((http_.empty() || ws_.empty()) && std::chrono::steady_clock::now() < deadline) {
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[256];
    const ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
    if (std::regex_search(got, m, httpLine)) http_ = m[1];
    if (std::regex_search(got, m, wsLine)) ws_ = m[1];
    if (std::regex_search(got, m, chatLine)) chat_ = m[1];
  }
  if (http_.empty() || ws_.empty()) {
    // A throwing constructor gets no destructor call, so the child and the folder are cleaned up
    // here.
    Stop();
    throw std::runtime_error("orvanel-server did not come up; it printed: " + got);
  }
}

RealtimeServer::~RealtimeServer() { Stop(); }

// Waits about 5 s (500 tries, 10 ms apart) after SIGTERM before it kills. Each member is reset, so
// a second call does nothing.
void RealtimeServer::Stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
      gone = waitpid(pid_, &status, WNOHANG) == pid_;
      if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!gone) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }
  if (out_ >= 0) close(out_);
  out_ = -1;
  std::error_code ec;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  dir_.clear();
}

}  // namespace orv::rtclienttest
