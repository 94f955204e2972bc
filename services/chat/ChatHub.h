#pragma once
// What the chat service's connections share on one node: one connection per player, the world
// channel's listeners and recent lines, and presence with who watches whom. Thread-safe; frames
// are handed to the sessions (which queue them on their own strands) while the lock is held, so
// every listener receives the world channel's lines in one order, the order of its history.
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "chat/WsSession.h"

namespace orv::server::chat {

// What the hub needs of a connection.
class Peer {
 public:
  virtual ~Peer() = default;
  virtual const std::string& playerId() const = 0;
  virtual void deliver(WsFrame frame) = 0;  // from any thread
  virtual void closeWith(std::uint16_t code, const std::string& reason) = 0;
};

class ChatCluster;

class ChatHub {
 public:
  explicit ChatHub(std::size_t historyLines) : historyLines_(historyLines) {}
  // A node of a cluster also tells the other nodes of its lines and presence changes. Set once,
  // before the first connection.
  void setCluster(ChatCluster* cluster) { cluster_ = cluster; }

  // Makes peer the player's connection and the player online; answers the connection it
  // replaced (the caller closes it), whose channel and watches are dropped.
  std::shared_ptr<Peer> attach(const std::shared_ptr<Peer>& peer);
  // Forgets the connection; when it is still the player's, the player goes offline.
  void detach(const Peer* peer);
  std::shared_ptr<Peer> find(const std::string& playerId) const;
  std::vector<std::shared_ptr<Peer>> all() const;
  std::size_t size() const;

  // The world channel: subscribing answers its recent lines, oldest first.
  std::vector<nlohmann::json> subscribe(const std::shared_ptr<Peer>& peer);
  void unsubscribe(const Peer* peer);
  void publish(nlohmann::json line);

  // A status change is sent to every watcher of the player.
  void setStatus(const std::string& playerId, int status);
  // Adds ids to what the watcher watches (up to maxWatched in all) and answers their statuses;
  // ids past the limit are answered in refused.
  // In a cluster it asks Redis for the players online on other nodes: call it off the network threads.
  std::vector<std::pair<std::string, int>> watch(const std::string& watcher, const std::vector<std::string>& ids,
                                                 std::size_t maxWatched, std::vector<std::string>& refused);

  // What other nodes of the cluster publish: a world line, a player's new status.
  void publishFromCluster(nlohmann::json line);
  void statusFromCluster(const std::string& playerId, int status);
  // The player connected to another node at `at` (wall clock ms): its connection here, when
  // older, is forgotten (no offline notice: the player is online there) and answered for the
  // caller to close.
  std::shared_ptr<Peer> replacedElsewhere(const std::string& playerId, std::int64_t at);
  // The statuses of this node's players.
  std::vector<std::pair<std::string, int>> statuses() const;

 private:
  void notifyLocked(const std::string& playerId, int status, bool fromHere = true);
  void deliverLineLocked(nlohmann::json line);
  void dropWatchesLocked(const std::string& watcher);

  std::size_t historyLines_;
  ChatCluster* cluster_ = nullptr;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<Peer>> peers_;
  std::unordered_map<std::string, int> status_;  // attached players only
  std::unordered_map<std::string, std::int64_t> attachedAt_;  // wall clock ms, with a cluster
  std::unordered_map<std::string, std::unordered_set<std::string>> watchers_;  // target -> watchers
  std::unordered_map<std::string, std::unordered_set<std::string>> watching_;  // watcher -> targets
  std::unordered_map<const Peer*, std::shared_ptr<Peer>> world_;
  std::deque<nlohmann::json> history_;
};

}  // namespace orv::server::chat
