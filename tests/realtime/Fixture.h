#pragma once
// An orvanel-server child process for the realtime suite, with a ticket secret of the test's
// own, so tests sign tickets as the backend would (the same secret, no database).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "RealtimeClient.h"

namespace orv::rttest {

class ServerRun {
 public:
  // `command` is "realtime" or "" (every service). Throws when it does not come up.
  explicit ServerRun(std::vector<std::string> extra, const std::string& command = "realtime");
  ~ServerRun();
  ServerRun(const ServerRun&) = delete;
  ServerRun& operator=(const ServerRun&) = delete;

  int port() const { return port_; }          // realtime
  int httpPort() const { return httpPort_; }  // only with every service
  const std::vector<std::string>& lines() const { return lines_; }
  const std::string& dataDir() const { return dataDir_; }
  std::string ticket(const std::string& player, long long validSeconds = 3600) const;
  // A client that has authenticated as `player`.
  std::unique_ptr<RealtimeClient> client(const std::string& player) const;

 private:
  pid_t pid_ = -1;
  int port_ = 0, httpPort_ = 0;
  std::string dataDir_, secret_;
  std::vector<std::string> lines_;
};

// A server shared by the tests that need no settings of their own.
ServerRun& sharedServer();

}  // namespace orv::rttest
