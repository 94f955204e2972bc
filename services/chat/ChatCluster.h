#pragma once
// The chat service's part of a cluster: the world channel, presence and private messages of
// players connected to other nodes travel through Redis pub/sub. Each node publishes what its
// own players do and applies what the others publish to its hub; where a player is online is
// a key per player (its node and status) with a time-to-live this node refreshes, so a node
// that dies stops showing its players online within seconds. Messages for a player with no
// connection anywhere are kept in the database as on one node.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "redis/RedisClient.h"
#include "redis/RedisSubscriber.h"
#include "storage/Store.h"

namespace orv::server::chat {

class ChatHub;

class ChatCluster {
 public:
  // keep: stores a private message for a player no node holds (called on the subscriber thread).
  ChatCluster(redis::Address address, std::string node, ChatHub& hub, std::function<void(ChatMessage)> keep);
  ~ChatCluster();
  void start();
  void stop();

  // From the hub, possibly under its lock: queued for the publishing thread, never blocking.
  void worldLine(const nlohmann::json& line);
  void presence(const std::string& player, int status);
  // A player connected here: a connection of it on another node is closed (one chat
  // connection per player in the whole cluster).
  void attached(const std::string& player, std::int64_t at);

  // Blocking (worker threads). Sends the message to the node where its receiver is online;
  // false when no other node holds the receiver.
  bool deliverPrivate(const ChatMessage& m);
  // The statuses of players online on other nodes (the others are left out).
  std::vector<std::pair<std::string, int>> remoteStatuses(const std::vector<std::string>& ids);

 private:
  void publishLoop();
  void onMessage(const std::string& channel, const std::string& message);
  // Players last seen online on nodes that fell silent: their watchers here are told they
  // went offline, as the dead node cannot say so itself.
  std::vector<std::string> playersOfSilentNodes();

  std::string node_;
  ChatHub& hub_;
  std::function<void(ChatMessage)> keep_;
  redis::RedisClient redis_, publisher_;
  std::unique_ptr<redis::RedisSubscriber> subscriber_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::vector<std::string>> queue_;  // commands in the order the hub made them
  bool stopping_ = false, resync_ = false;
  std::unordered_map<std::string, std::chrono::steady_clock::time_point> heard_;  // node -> last message
  std::unordered_map<std::string, std::string> where_;  // player online elsewhere -> its node
};

}  // namespace orv::server::chat
