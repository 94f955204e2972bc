#pragma once
// An orvanel-server child process with its services, its own data folder, ready once it has
// printed its backend and realtime addresses (and the chat's, which comes before them).
#include <string>
#include <sys/types.h>
#include <vector>

namespace orv::rtclienttest {

class RealtimeServer {
 public:
  explicit RealtimeServer(std::vector<std::string> extra = {});  // throws when it does not come up
  ~RealtimeServer();
  RealtimeServer(const RealtimeServer&) = delete;
  RealtimeServer& operator=(const RealtimeServer&) = delete;

  const std::string& HttpUrl() const { return http_; }
  const std::string& RealtimeUrl() const { return ws_; }
  const std::string& ChatUrl() const { return chat_; }  // empty when the server runs no chat
  const std::string& DataDir() const { return dir_; }

 private:
  void Stop();
  pid_t pid_ = -1;
  int out_ = -1;
  std::string dir_, http_, ws_, chat_;
};

std::string TempDir();

}  // namespace orv::rtclienttest
