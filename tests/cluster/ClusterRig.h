#pragma once
// What the cluster suite starts: a Redis server in a temporary folder, and orvanel-server nodes
// that share it, one ticket secret and (for every service) one PostgreSQL database.
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace orv::clustertest {

// A redis-server child on a loopback port of its own, no persistence: a restart loses everything.
class RedisRun {
 public:
  static bool installed();
  RedisRun();  // throws when it does not come up
  ~RedisRun();
  void stop();
  void start();  // again, on the same port
  std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string dir_;
};

struct NodeSetup {
  std::string redisUrl, secretFile;
  std::string db;  // empty: the realtime service alone (no database)
};

// One orvanel-server node, ready once it printed its addresses.
class Node {
 public:
  Node(const NodeSetup& setup, const std::string& name);  // throws when it does not come up
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::string& name() const { return name_; }
  int realtimePort() const { return rtPort_; }
  int httpPort() const { return httpPort_; }
  int chatPort() const { return chatPort_; }
  std::string realtimeUrl() const { return "ws://127.0.0.1:" + std::to_string(rtPort_); }
  std::string httpUrl() const { return "http://127.0.0.1:" + std::to_string(httpPort_); }
  void kill9();  // SIGKILL: nothing of it is cleaned up

 private:
  pid_t pid_ = -1;
  int rtPort_ = 0, httpPort_ = 0, chatPort_ = 0;
  std::string name_, dir_;
};

// A folder with a ticket secret every node of one test shares; tickets signed with it.
struct Secret {
  Secret();
  ~Secret();
  std::string dir, file, value;
  std::string ticket(const std::string& player) const;
};

std::string tempDir(const std::string& prefix);

}  // namespace orv::clustertest
