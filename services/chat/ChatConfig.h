#pragma once
// The chat service's limits and timings (orvanel-server's --chat-* options).
#include <cstdint>

#include "chat/WsSession.h"

namespace orv::server {

struct ChatConfig {
  double ratePerSecond = 5, burst = 10;  // frames a connection may send; more are read later (0: no limit)
  std::size_t maxTextChars = 200;        // code points of a world-chat or private text
  std::size_t historyLines = 50;         // world-chat lines a subscriber receives at once
  std::int64_t inviteLifetimeSeconds = 60;  // a kept invitation older than this is dropped
  std::int64_t maxKeptPerPlayer = 200;      // private messages kept for one offline receiver
  std::size_t maxWatched = 500;             // players one connection watches the presence of
  int pushPollMilliseconds = 250;           // how often the outbox is read for connected players
  WsOptions ws;
};

}  // namespace orv::server
