#pragma once
// An orvanel-server child process with every service on free loopback ports and its own data
// folder, ready once it has printed the backend's, realtime's and chat's addresses.
#include <string>
#include <sys/types.h>

namespace orv::chatclienttest {

class SocialServer {
 public:
  SocialServer();  // throws when it does not come up
  ~SocialServer();
  SocialServer(const SocialServer&) = delete;
  SocialServer& operator=(const SocialServer&) = delete;

  const std::string& HttpUrl() const { return http_; }
  const std::string& RealtimeUrl() const { return realtime_; }
  const std::string& ChatUrl() const { return chat_; }

 private:
  void Stop();
  pid_t pid_ = -1;
  int out_ = -1;
  std::string dir_, http_, realtime_, chat_;
};

std::string TempDir();

}  // namespace orv::chatclienttest
