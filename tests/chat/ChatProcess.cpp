/*
 * Runs the server binary as a child process and learns its ports from what it prints. The
 * constructor forks, sends the child's standard output into a pipe, reads until the expected lines
 * have come and takes the ports from them by regex. stop() ends and reaps the child; the
 * destructor calls it too.
 */
#include "ChatProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <stdexcept>
#include <thread>

namespace orv::chattest {

ChatProcess::ChatProcess(const std::vector<std::string>& args, bool withBackend) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    static std::string bin = ORVANEL_SERVER_BIN;
    std::vector<char*> argv{bin.data()};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(bin.c_str(), argv.data());
    _exit(127);
  }
  // With the parent's copy of the write end closed, read returns 0 once the child has exited, so a
  // failed start ends the loop early.
  close(fds[1]);
  const std::size_t linesWanted = withBackend ? 2 : 1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  auto lines = [&] { return static_cast<std::size_t>(std::count(output_.begin(), output_.end(), '\n')); };
  while (lines() < linesWanted && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[256];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    output_.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  // Other services' lines (realtime) may follow the chat line.
  static const std::regex both(R"(^listening http://127\.0\.0\.1:(\d+)\nchat ws://127\.0\.0\.1:(\d+)/chat\n[\s\S]*$)");
  // The empty first group keeps the chat port in group 2 of both patterns.
  static const std::regex chatAlone(R"(^()chat ws://127\.0\.0\.1:(\d+)/chat\n$)");
  const auto& pattern = withBackend ? both : chatAlone;
  std::smatch m;
  if (!std::regex_match(output_, m, pattern)) {
    // The destructor does not run when the constructor throws, so the child is ended here.
    stop();
    throw std::runtime_error("orvanel-server did not come up; it printed: " + output_);
  }
  if (withBackend) httpPort_ = std::stoi(m[1]);
  chatPort_ = std::stoi(m[2]);
}

ChatProcess::~ChatProcess() { stop(); }

int ChatProcess::stop() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  int status = 0;
  // Up to 1000 waits of 10 ms, about 10 s, before SIGKILL.
  for (int i = 0; i < 1000; ++i) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return -1;
}

}  // namespace orv::chattest
