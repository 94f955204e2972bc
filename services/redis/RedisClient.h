#pragma once
// A Redis connection on hiredis. Every command is sent as an argument vector, so nothing a
// client sends is ever parsed as part of a command. A broken connection is opened again on the
// next call, no sooner than a growing back-off allows (100 ms doubling to 2 s), so a Redis that
// is down costs a caller one quick failure, never a hang. Calls block: make them off the
// network threads.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct redisContext;

namespace orv::redis {

struct Address {
  std::string host;
  int port = 6379;
  // redis://HOST:PORT (the port defaults to 6379); nullopt with why set when it does not parse.
  static std::optional<Address> parse(const std::string& url, std::string& why);
  std::string text() const { return "redis://" + host + ":" + std::to_string(port); }
};

struct Reply {
  enum class Type { Nil, Status, Error, Integer, String, Array } type = Type::Nil;
  long long integer = 0;
  std::string str;  // Status, Error and String
  std::vector<Reply> elements;
  bool isError() const { return type == Type::Error; }
  bool isNil() const { return type == Type::Nil; }
};

// A Lua script run by its digest, loaded again when Redis no longer knows it (a restart).
struct Script {
  explicit Script(std::string source);
  std::string source, sha1;
};

class RedisClient {
 public:
  explicit RedisClient(Address address, std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));
  ~RedisClient();
  RedisClient(const RedisClient&) = delete;
  RedisClient& operator=(const RedisClient&) = delete;

  // nullopt: Redis could not be reached (the connection is dropped and opened again later).
  std::optional<Reply> command(const std::vector<std::string>& args);
  // Sends every command at once and reads the answers in order.
  std::optional<std::vector<Reply>> pipeline(const std::vector<std::vector<std::string>>& commands);
  std::optional<Reply> eval(const Script& script, const std::vector<std::string>& keys,
                            const std::vector<std::string>& args);
  // Counts the connections opened so far: a caller sees a reconnect (Redis may have lost its data).
  std::uint64_t connections() const;
  const Address& address() const { return address_; }

 private:
  bool ensureLocked();
  void dropLocked(const char* why);

  Address address_;
  std::chrono::milliseconds timeout_;
  mutable std::mutex mutex_;
  redisContext* ctx_ = nullptr;
  std::chrono::steady_clock::time_point nextAttempt_{};
  std::chrono::milliseconds backoff_{0};
  std::uint64_t connections_ = 0;
};

// Reads a Redis value written by RedisClient as a decimal integer; 0 when it is not one.
long long toInteger(const Reply& r);

}  // namespace orv::redis
