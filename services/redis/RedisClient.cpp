/*
 * Talks to one Redis server over a single blocking hiredis connection, opened on first use and
 * reopened on demand after a loss, with growing pauses between failed attempts. command() and
 * eval() go through pipeline(), which holds the mutex from connecting to the last reply, so
 * threads sharing a client take turns. An empty optional means the connection could not be had or
 * broke; an error answered by Redis itself comes back as a Reply.
 */
#include "redis/RedisClient.h"

#include <hiredis/hiredis.h>
#include <openssl/sha.h>

#include <charconv>
#include <cstdio>

#include <spdlog/spdlog.h>

namespace orv::redis {

namespace {

constexpr std::chrono::milliseconds kFirstBackoff{100}, kMaxBackoff{2000};

// Splits into whole seconds and the remainder in microseconds: 1500 ms gives 1 s and 500000 us.
timeval toTimeval(std::chrono::milliseconds ms) {
  timeval tv{};
  tv.tv_sec = static_cast<decltype(tv.tv_sec)>(ms.count() / 1000);
  tv.tv_usec = static_cast<decltype(tv.tv_usec)>((ms.count() % 1000) * 1000);
  return tv;
}

// Copies the whole reply, nested arrays included, so the caller can free the hiredis object
// straight after.
Reply convert(const redisReply* r) {
  Reply out;
  if (!r) return out;
  switch (r->type) {
    case REDIS_REPLY_STATUS: out.type = Reply::Type::Status; break;
    case REDIS_REPLY_ERROR: out.type = Reply::Type::Error; break;
    case REDIS_REPLY_INTEGER: out.type = Reply::Type::Integer; break;
    case REDIS_REPLY_STRING: out.type = Reply::Type::String; break;
    case REDIS_REPLY_ARRAY: out.type = Reply::Type::Array; break;
    default: out.type = Reply::Type::Nil; break;
  }
  out.integer = r->integer;
  // Copied by length, so values holding zero bytes stay whole.
  if (r->str) out.str.assign(r->str, r->len);
  for (size_t i = 0; r->type == REDIS_REPLY_ARRAY && i < r->elements; ++i) out.elements.push_back(convert(r->element[i]));
  return out;
}

// The pointers lead into args and are needed only during the call, since hiredis formats the
// command into its own output buffer.
void appendArgv(redisContext* c, const std::vector<std::string>& args) {
  std::vector<const char*> argv;
  std::vector<size_t> lens;
  for (const auto& a : args) {
    argv.push_back(a.data());
    lens.push_back(a.size());
  }
  redisAppendCommandArgv(c, static_cast<int>(args.size()), argv.data(), lens.data());
}

}  // namespace

std::optional<Address> Address::parse(const std::string& url, std::string& why) {
  const std::string scheme = "redis://";
  if (url.rfind(scheme, 0) != 0) {
    why = "a Redis address is redis://HOST:PORT, got " + url;
    return std::nullopt;
  }
  std::string rest = url.substr(scheme.size());
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  Address a;
  const auto colon = rest.rfind(':');
  a.host = colon == std::string::npos ? rest : rest.substr(0, colon);
  if (colon != std::string::npos) {
    const auto p = rest.substr(colon + 1);
    const auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), a.port);
    // from_chars stops at the first character that is not a digit, so the end check is what
    // refuses 6379x.
    if (p.empty() || ec != std::errc() || end != p.data() + p.size() || a.port < 1 || a.port > 65535) {
      why = "bad port in the Redis address " + url;
      return std::nullopt;
    }
  }
  if (a.host.empty() || a.host.find_first_of("/@?") != std::string::npos) {
    why = "a Redis address is redis://HOST:PORT, got " + url;
    return std::nullopt;
  }
  if (a.host == "localhost") a.host = "127.0.0.1";
  return a;
}

// Redis names a cached script by the SHA-1 of its exact source in lower-case hex, so sha1 holds
// only as long as source is unchanged.
Script::Script(std::string src) : source(std::move(src)) {
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(source.data()), source.size(), digest);
  char hex[2 * SHA_DIGEST_LENGTH + 1];
  // Each step writes two digits and a terminator that the next step overwrites; the last one ends
  // the 40 digits.
  for (int i = 0; i < SHA_DIGEST_LENGTH; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
  sha1 = hex;
}

RedisClient::RedisClient(Address address, std::chrono::milliseconds timeout)
    : address_(std::move(address)), timeout_(timeout) {}

RedisClient::~RedisClient() {
  if (ctx_) redisFree(ctx_);
}

// The caller holds mutex_. why may point into the context itself, so it is logged before the
// context is freed.
void RedisClient::dropLocked(const char* why) {
  if (ctx_) {
    spdlog::warn("redis {}: connection lost ({})", address_.text(), why);
    redisFree(ctx_);
    ctx_ = nullptr;
  }
}

bool RedisClient::ensureLocked() {
  if (ctx_) return true;
  const auto now = std::chrono::steady_clock::now();
  // During a pause callers fail at once instead of each waiting out a connect timeout.
  if (now < nextAttempt_) return false;
  redisContext* c = redisConnectWithTimeout(address_.host.c_str(), address_.port, toTimeval(timeout_));
  if (!c || c->err) {
    // Successive failures wait 100, 200, 400, 800, 1600 and then 2000 ms; a successful connection
    // resets this to zero.
    backoff_ = backoff_.count() == 0 ? kFirstBackoff : std::min(kMaxBackoff, backoff_ * 2);
    nextAttempt_ = now + backoff_;
    if (connections_ == 0 || backoff_ == kMaxBackoff)
      spdlog::debug("redis {}: cannot connect: {}", address_.text(), c ? c->errstr : "out of memory");
    if (c) redisFree(c);
    return false;
  }
  // The timeout given at connecting covers only that step; this one bounds the reads and writes
  // that follow.
  redisSetTimeout(c, toTimeval(timeout_));
  redisEnableKeepAlive(c);
  ctx_ = c;
  backoff_ = std::chrono::milliseconds(0);
  ++connections_;
  if (connections_ > 1) spdlog::info("redis {}: connected again", address_.text());
  return true;
}

std::optional<std::vector<Reply>> RedisClient::pipeline(const std::vector<std::vector<std::string>>& commands) {
  std::lock_guard lock(mutex_);
  if (!ensureLocked()) return std::nullopt;
  // This only queues the commands. The first redisGetReply sends them together, and replies come
  // back in the same order.
  for (const auto& c : commands) appendArgv(ctx_, c);
  std::vector<Reply> out;
  for (size_t i = 0; i < commands.size(); ++i) {
    void* raw = nullptr;
    if (redisGetReply(ctx_, &raw) != REDIS_OK || !raw) {
      // After a failure the stream cannot be matched to commands any more, so the connection goes
      // and replies already read are discarded. Some commands may still have run on the server.
      dropLocked(ctx_->errstr);
      return std::nullopt;
    }
    out.push_back(convert(static_cast<redisReply*>(raw)));
    freeReplyObject(raw);
  }
  return out;
}

std::optional<Reply> RedisClient::command(const std::vector<std::string>& args) {
  auto r = pipeline({args});
  if (!r) return std::nullopt;
  return std::move(r->front());
}

std::optional<Reply> RedisClient::eval(const Script& script, const std::vector<std::string>& keys,
                                       const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"EVALSHA", script.sha1, std::to_string(keys.size())};
  argv.insert(argv.end(), keys.begin(), keys.end());
  argv.insert(argv.end(), args.begin(), args.end());
  auto r = command(argv);
  // NOSCRIPT means nothing was run, so sending the script again cannot apply it twice. EVAL takes
  // the same key count, keys and arguments, and also caches the source for the next EVALSHA.
  if (r && r->isError() && r->str.rfind("NOSCRIPT", 0) == 0) {
    argv[0] = "EVAL";
    argv[1] = script.source;
    r = command(argv);
  }
  if (r && r->isError()) spdlog::error("redis: a script failed: {}", r->str);
  return r;
}

std::uint64_t RedisClient::connections() const {
  std::lock_guard lock(mutex_);
  return connections_;
}

// Accepts numbers sent as text: "42" gives 42. Text without a leading number, or one too large,
// gives 0.
long long toInteger(const Reply& r) {
  if (r.type == Reply::Type::Integer) return r.integer;
  long long v = 0;
  std::from_chars(r.str.data(), r.str.data() + r.str.size(), v);
  return v;
}

}  // namespace orv::redis
