#include "backend/RateLimiter.h"

#include <algorithm>

namespace orv::server {

bool RateLimiter::allow(const std::string& key, double now) {
  if (!enabled()) return true;
  std::lock_guard lock(mutex_);
  // Buckets that have refilled carry no information: dropping them bounds the map.
  if (buckets_.size() > 100000) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
      if (it->second.tokens + (now - it->second.at) * rate_ >= burst_) it = buckets_.erase(it);
      else ++it;
    }
  }
  auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
  auto& b = it->second;
  b.tokens = std::min(burst_, b.tokens + (now - b.at) * rate_);
  b.at = now;
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}

}  // namespace orv::server
