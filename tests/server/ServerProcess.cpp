/*
 * Forks and execs the orvanel-server binary with its standard output on a pipe. The ServerProcess
 * constructor reads that pipe until the first line, takes the port from it, and then owns the
 * child until stop() or running() has reaped it. runServerCommand() uses the same spawn but reads
 * to the end of the output and waits for the exit. A pid_ of -1 means there is no child left to
 * signal or reap.
 */
#include "ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <stdexcept>
#include <thread>

namespace orv::servertest {
namespace {

pid_t spawn(const std::vector<std::string>& args, int& outFd, const std::string& logFile = {}) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    dup2(fds[1], 1);
    if (!logFile.empty()) {
      const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      if (log >= 0) dup2(log, 2);
    }
    close(fds[0]);
    close(fds[1]);
    // Logs stay quiet unless a test fails loudly; warnings and errors still reach stderr.
    std::vector<char*> argv;
    static std::string bin = ORVANEL_SERVER_BIN;
    argv.push_back(bin.data());
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(bin.c_str(), argv.data());
    // Reached only when execv fails. _exit ends the child without running the parent's atexit
    // handlers or flushing its copied stdio buffers.
    _exit(127);
  }
  // The parent's copy of the write end must go, or read() would never see end of file after the
  // child exits.
  close(fds[1]);
  outFd = fds[0];
  return pid;
}

}  // namespace

std::string makeTempDir() {
  char tmpl[] = "/tmp/orvanel-server-test-XXXXXX";
  if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
  return tmpl;
}

ServerProcess::ServerProcess(std::vector<std::string> args, const std::string& logFile) {
  args.push_back("--log-level");
  args.push_back(logFile.empty() ? "warn" : "debug");
  int fd = -1;
  pid_ = spawn(args, fd, logFile);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string got;
  while (got.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[256];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  firstLine_ = got.substr(0, got.find('\n'));
  std::smatch m;
  static const std::regex line(R"(^listening http://127\.0\.0\.1:(\d+)$)");
  if (!std::regex_match(firstLine_, m, line)) {
    // A destructor does not run for an object whose constructor throws, so the child is stopped
    // here.
    stop();
    throw std::runtime_error("orvanel-server did not come up; first line: " + firstLine_);
  }
  port_ = std::stoi(m[1]);
}

ServerProcess::~ServerProcess() { stop(); }

void ServerProcess::terminate() {
  if (pid_ > 0) kill(pid_, SIGTERM);
}

bool ServerProcess::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  // The child is reaped now and its pid may be reused, so it is forgotten before a later call can
  // signal it.
  pid_ = -1;
  exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return false;
}

int ServerProcess::wait() {
  if (pid_ <= 0) return exitStatus_;
  return stop();
}

int ServerProcess::stop() {
  if (pid_ <= 0) return exitStatus_;
  kill(pid_, SIGTERM);
  int status = 0;
  // 500 tries 10 ms apart give the server about 5 seconds to end by itself before SIGKILL.
  for (int i = 0; i < 500; ++i) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return exitStatus_ = -1;
}

int runServerCommand(const std::vector<std::string>& args, std::string& out) {
  int fd = -1;
  const pid_t pid = spawn(args, fd);
  out.clear();
  char buf[4096];
  // Draining comes before waitpid: a child with more output than the pipe holds would block on
  // writing and never exit.
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  close(fd);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace orv::servertest
