#pragma once
// An orvanel-server child process: started with its arguments, ready once it prints its
// "listening http://HOST:PORT" line; stopped with SIGTERM.
#include <string>
#include <sys/types.h>
#include <vector>

namespace orv::servertest {

class ServerProcess {
 public:
  explicit ServerProcess(std::vector<std::string> args);  // throws when it does not come up
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int port() const { return port_; }
  const std::string& firstLine() const { return firstLine_; }
  // Sends SIGTERM and answers the exit status (-1 when it had to be killed).
  int stop();

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string firstLine_;
};

// Runs orvanel-server to completion (admin commands); answers its exit status and stdout.
int runServerCommand(const std::vector<std::string>& args, std::string& out);

std::string makeTempDir();

}  // namespace orv::servertest
