#pragma once
#include <string>

namespace orv::app {

// What the matchmaking page remembers between frames: the code being typed to join a friend.
struct MatchmakingPageState {
  std::string code;
};

}  // namespace orv::app
