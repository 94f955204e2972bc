#pragma once
// Token buckets per key (a client address): `rate` per second, up to `burst` at once.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace orv::server {

class RateLimiter {
 public:
  RateLimiter(double rate, double burst) : rate_(rate), burst_(burst) {}
  bool enabled() const { return rate_ > 0; }
  bool allow(const std::string& key, double nowSeconds);

 private:
  struct Bucket {
    double tokens, at;
  };
  double rate_, burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace orv::server
