#pragma once
// An orvanel-server child process with every service on free loopback ports and its own data
// folder, ready once it has printed the backend's, realtime's and chat's addresses.
#include <stdexcept>

#include "RealtimeServer.h"

namespace orv::chatclienttest {

using rtclienttest::TempDir;

class SocialServer : public rtclienttest::RealtimeServer {
 public:
  // Throws when it does not come up, or comes up without the chat service.
  SocialServer() {
    if (ChatUrl().empty()) throw std::runtime_error("orvanel-server printed no chat address");
  }
};

}  // namespace orv::chatclienttest
