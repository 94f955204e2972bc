#pragma once
// The realtime rooms of one node as the other nodes of its cluster see them, through Redis: the
// room directory (room name -> node, a key claimed with SET NX before the room is built), the
// lobby of visible rooms and the open rooms random searches take seats in. Every entry carries
// a time-to-live that this node refreshes, so the rooms of a node that dies are forgotten
// within seconds, and a Redis that restarted is given every live room again at the next
// refresh. A search is one Lua script: it takes an open room or, finding none, registers the
// searcher's new room in the same atomic step, so two searchers on two nodes end in one room.
// Every call here blocks on Redis: sessions hand them to post(), whose threads are not the
// network threads.
#include <atomic>
#include <boost/asio/thread_pool.hpp>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "realtime/Directory.h"
#include "redis/RedisClient.h"

namespace orv::realtime {

struct ClusterSettings {
  redis::Address redis;
  std::string node;           // this node's name, unique in the cluster
  std::string publicAddress;  // ws://HOST:PORT that clients are sent to for this node's rooms
  std::uint32_t entryTtlMs = 3000;  // a directory entry lives this long unless refreshed
  std::uint32_t refreshMs = 1000;
  std::uint32_t reserveMs = 5000;   // a seat found by a search is kept this long for its player
};

class ClusterRooms {
 public:
  ClusterRooms(ClusterSettings settings, Directory& directory);
  ~ClusterRooms();
  ClusterRooms(const ClusterRooms&) = delete;
  ClusterRooms& operator=(const ClusterRooms&) = delete;

  void start();
  void stop();
  const ClusterSettings& settings() const { return settings_; }
  // Runs a job off the network threads.
  void post(std::function<void()> job);

  struct Found {
    enum class Kind { Here, There, None, Exists, Unavailable } kind = Kind::Unavailable;
    std::string name, address;  // the room, and for There the node's public address
  };
  // A random search; with create set, the search of a new visible room with no name: nothing
  // found registers the room under createName (Here) in the same step.
  Found search(const std::string& player, const Props& expected, const std::string& createName = {},
               const RoomOptions* create = nullptr);
  // Gives back the seat a search kept for the player in the room (the player did not take it).
  void release(const std::string& room, const std::string& player);
  // Claims a name for a room this node builds: Here, Exists or Unavailable.
  Found claim(const std::string& name);
  // Which node holds the room: Here, There or None.
  Found locate(const std::string& name);
  std::optional<std::vector<RoomListing>> list(std::size_t max);
  // A name no room of any node has: '#' like the single-node names, then random hex digits.
  static std::string freshName();

  // Directory listener: the room is written to Redis (or removed) soon, with the player who
  // took a seat, so a seat kept for that player is given up even if it left again meanwhile.
  void changed(const std::string& room, const std::string* seated);

 private:
  void syncLoop();
  std::vector<std::string> publishArgs(const RoomState& room, const std::vector<std::string>& seated) const;
  void loadScripts();

  ClusterSettings settings_;
  Directory& directory_;
  redis::RedisClient redis_;       // sessions' questions
  redis::RedisClient syncRedis_;   // the refreshes, so a big refresh never delays a search
  boost::asio::thread_pool workers_{4};
  std::thread sync_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::map<std::string, std::vector<std::string>> dirty_;  // room -> players seated since written
  bool stopping_ = false;
  std::atomic<bool> stopped_{false};
  std::uint64_t loadedFor_ = 0;
};

// A property value as the room's Redis hash holds it ("i:42", "s:text"); null is "n".
std::string encodeProp(const PropValue& v);
PropValue decodeProp(const std::string& s);

}  // namespace orv::realtime
