#pragma once
// The realtime service's settings (orvanel-server's --realtime-* flags and the TTL caps).
#include <cstddef>
#include <cstdint>
#include <string>

namespace orv::realtime {

struct RealtimeOptions {
  std::string listen;  // empty: the backend's --listen host and its port + 1 (0 stays 0)
  int threads = 2;
  int matchThreads = 2;  // re-simulation of the matches' strokes
  // A room asks for its player and empty-room time-to-live; the server grants at most these.
  std::uint32_t maxPlayerTtlMs = 60000;
  std::uint32_t maxEmptyRoomTtlMs = 60000;
  // Messages kept per seat for a replay after a rejoin; an absent seat whose queue overflows
  // is given up (docs/realtime-protocol.md).
  std::size_t seatQueueMax = 1024;
  std::size_t maxMessageBytes = 16 * 1024;
  std::size_t maxSendQueueBytes = 4 * 1024 * 1024;  // per connection, before it is closed as too slow
  int maxConnectionsPerAddress = 64;                 // 0: no limit
  int maxConnections = 20000;
  double messageRate = 200, messageBurst = 400;      // per connection; rate 0: no limit
  std::uint32_t authTimeoutMs = 10000;
  std::uint32_t idleTimeoutMs = 30000;                // no traffic (pings included) for this long closes
  std::int64_t serverTimeOffsetMs = 0;                // test setting: moves the 32-bit server time
  // A node of a cluster: rooms, lobby and directory are shared through this Redis (empty: this
  // process alone holds its rooms), under this node name, and clients are sent to
  // publicAddress (ws://HOST:PORT; empty: the address the service listens on) for its rooms.
  std::string redis, nodeName, publicAddress;
};

}  // namespace orv::realtime
