#pragma once
// Redis pub/sub on a connection of its own, read by a thread of its own: messages are handed to
// the callback on that thread. A lost connection is opened again with back-off and the channels
// subscribed again; onConnected runs after every (re)subscription, so the owner can publish its
// state again after a Redis restart.
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "redis/RedisClient.h"

namespace orv::redis {

class RedisSubscriber {
 public:
  using OnMessage = std::function<void(const std::string& channel, const std::string& message)>;
  RedisSubscriber(Address address, std::vector<std::string> channels, OnMessage onMessage,
                  std::function<void()> onConnected = {});
  ~RedisSubscriber();
  RedisSubscriber(const RedisSubscriber&) = delete;
  RedisSubscriber& operator=(const RedisSubscriber&) = delete;

  void start();
  void stop();  // returns within a fraction of a second
  bool subscribed() const { return subscribed_; }

 private:
  void run();

  Address address_;
  std::vector<std::string> channels_;
  OnMessage onMessage_;
  std::function<void()> onConnected_;
  std::atomic<bool> stop_{false}, subscribed_{false};
  std::thread thread_;
};

}  // namespace orv::redis
