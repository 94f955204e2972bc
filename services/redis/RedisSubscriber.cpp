/*
 * Runs one thread that connects to Redis, subscribes to a fixed list of channels and passes each
 * message to a callback, starting over whenever the connection breaks. That thread holds the
 * hiredis context from connect to free; stop_ and subscribed_ are the atomics it shares with
 * callers. Replies are parsed from the buffer and the socket is polled in short waits, so a stop
 * is noticed without traffic.
 */
#include "redis/RedisSubscriber.h"

#include <hiredis/hiredis.h>
#include <poll.h>

#include <spdlog/spdlog.h>

namespace orv::redis {

namespace {
constexpr int kPollMs = 100;
}

RedisSubscriber::RedisSubscriber(Address address, std::vector<std::string> channels, OnMessage onMessage,
                                 std::function<void()> onConnected)
    : address_(std::move(address)),
      channels_(std::move(channels)),
      onMessage_(std::move(onMessage)),
      onConnected_(std::move(onConnected)) {}

RedisSubscriber::~RedisSubscriber() { stop(); }

void RedisSubscriber::start() { thread_ = std::thread([this] { run(); }); }

// Joins the thread that runs the callbacks, so it must be called from another thread. A second
// call finds nothing to join and returns.
void RedisSubscriber::stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void RedisSubscriber::run() {
  std::chrono::milliseconds backoff{100};
  while (!stop_) {
    timeval tv{0, 500 * 1000};
    redisContext* c = redisConnectWithTimeout(address_.host.c_str(), address_.port, tv);
    if (!c || c->err) {
      if (c) redisFree(c);
      // Successive failures wait 100, 200, 400, 800, 1600, then 2000 ms, in 50 ms steps so that a
      // stop cuts the wait short.
      for (auto waited = std::chrono::milliseconds(0); waited < backoff && !stop_; waited += std::chrono::milliseconds(50))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      backoff = std::min(backoff * 2, std::chrono::milliseconds(2000));
      continue;
    }
    backoff = std::chrono::milliseconds(100);
    std::vector<std::string> args = {"SUBSCRIBE"};
    args.insert(args.end(), channels_.begin(), channels_.end());
    std::vector<const char*> argv;
    std::vector<size_t> lens;
    // argv points into the strings of args, so args must stay unchanged until the command is
    // formatted.
    for (const auto& a : args) {
      argv.push_back(a.data());
      lens.push_back(a.size());
    }
    redisAppendCommandArgv(c, static_cast<int>(args.size()), argv.data(), lens.data());
    int done = 0;
    bool ok = true;
    // Appending only filled the output buffer. One write may send part of it; done turns 1 when
    // the buffer is empty.
    while (ok && done == 0 && !redisBufferWrite(c, &done)) {
    }
    size_t confirmed = 0;
    while (ok && !stop_) {
      void* raw = nullptr;
      if (redisGetReplyFromReader(c, &raw) != REDIS_OK) break;
      if (!raw) {
        // Nothing complete is buffered: wait a little for bytes, so stop() is seen soon.
        pollfd p{c->fd, POLLIN, 0};
        const int n = ::poll(&p, 1, kPollMs);
        if (n < 0 || (n > 0 && redisBufferRead(c) != REDIS_OK)) break;
        continue;
      }
      auto* r = static_cast<redisReply*>(raw);
      if (r->type == REDIS_REPLY_ARRAY && r->elements == 3 && r->element[0]->str) {
        const std::string kind(r->element[0]->str, r->element[0]->len);
        if (kind == "message" && r->element[1]->str && r->element[2]->str) {
          onMessage_(std::string(r->element[1]->str, r->element[1]->len),
                     std::string(r->element[2]->str, r->element[2]->len));
        } else if (kind == "subscribe" && ++confirmed == channels_.size()) {
          // Redis confirms each channel by itself: with three channels, the third confirmation
          // counts as connected.
          subscribed_ = true;
          if (onConnected_) onConnected_();
        }
      }
      freeReplyObject(raw);
    }
    if (subscribed_.exchange(false)) spdlog::warn("redis {}: subscription lost; subscribing again", address_.text());
    redisFree(c);
  }
}

}  // namespace orv::redis
