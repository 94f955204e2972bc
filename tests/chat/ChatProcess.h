#pragma once
// An orvanel-server child process running the chat service (with the backend, or alone):
// ready once it has printed the lines of the services it runs; stopped with SIGTERM.
#include <string>
#include <sys/types.h>
#include <vector>

namespace orv::chattest {

class ChatProcess {
 public:
  // args go after the binary; withBackend: expect "listening http://..." first.
  ChatProcess(const std::vector<std::string>& args, bool withBackend);
  ~ChatProcess();
  ChatProcess(const ChatProcess&) = delete;
  ChatProcess& operator=(const ChatProcess&) = delete;

  int httpPort() const { return httpPort_; }
  int chatPort() const { return chatPort_; }
  const std::string& output() const { return output_; }
  int stop();  // SIGTERM; the exit status, -1 when it had to be killed

 private:
  pid_t pid_ = -1;
  int httpPort_ = 0, chatPort_ = 0;
  std::string output_;
};

}  // namespace orv::chattest
