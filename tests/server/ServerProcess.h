#pragma once
// An orvanel-server child process: started with its arguments, ready once it prints its
// "listening http://HOST:PORT" line; stopped with SIGTERM.
#include <string>
#include <sys/types.h>
#include <vector>

namespace orv::servertest {

class ServerProcess {
 public:
  // Throws when it does not come up. With a log file, its standard error goes there at debug level.
  explicit ServerProcess(std::vector<std::string> args, const std::string& logFile = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int port() const { return port_; }
  const std::string& firstLine() const { return firstLine_; }
  // Sends SIGTERM and answers the exit status (-1 when it had to be killed).
  int stop();
  // Sends SIGTERM and returns at once; wait() then answers the exit status.
  void terminate();
  bool running();
  int wait();
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int exitStatus_ = -1;
  int port_ = 0;
  std::string firstLine_;
};

// Runs orvanel-server to completion (admin commands); answers its exit status and stdout.
int runServerCommand(const std::vector<std::string>& args, std::string& out);

std::string makeTempDir();

}  // namespace orv::servertest
