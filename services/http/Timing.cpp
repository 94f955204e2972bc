/*
 * Counts durations in power-of-two microsecond buckets without a lock, so threads can add while
 * another reads, and turns the counts into rough percentiles for the debug answer.
 */
#include "http/Timing.h"

#include <bit>

namespace orv::server {

void Histogram::add(std::chrono::steady_clock::duration d) {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(d).count();
  const auto v = static_cast<std::uint64_t>(us < 0 ? 0 : us);
  // bit_width gives the bucket: 300 us needs 9 bits and lands in bucket 9, reported as 512.
  // Anything too long for the table goes into the last bucket.
  const int b = std::min(kBuckets - 1, static_cast<int>(std::bit_width(v)));
  counts_[static_cast<std::size_t>(b)].fetch_add(1, std::memory_order_relaxed);
}

nlohmann::json Histogram::summary() const {
  std::array<std::uint64_t, kBuckets> c{};
  std::uint64_t n = 0;
  for (int b = 0; b < kBuckets; ++b) n += c[static_cast<std::size_t>(b)] = counts_[static_cast<std::size_t>(b)].load();
  const auto upper = [](int b) { return b == 0 ? std::uint64_t{1} : std::uint64_t{1} << b; };
  const auto pct = [&](double p) -> std::uint64_t {
    std::uint64_t seen = 0;
    // The answer is the first bucket whose running count exceeds want: with 100 samples p99 needs
    // the 100th. No samples give 0.
    const auto want = static_cast<std::uint64_t>(p * static_cast<double>(n));
    for (int b = 0; b < kBuckets; ++b)
      if ((seen += c[static_cast<std::size_t>(b)]) > want) return upper(b);
    return 0;
  };
  std::uint64_t max = 0;
  for (int b = 0; b < kBuckets; ++b)
    if (c[static_cast<std::size_t>(b)]) max = upper(b);
  return {{"count", n}, {"p50us", pct(0.5)}, {"p99us", pct(0.99)}, {"maxus", max}};
}

void Histogram::reset() {
  for (auto& c : counts_) c.store(0);
}

nlohmann::json Timing::summary() const {
  return {{"queued", queued.summary()}, {"working", working.summary()}, {"total", total.summary()}};
}

void Timing::reset() {
  queued.reset();
  working.reset();
  total.reset();
}

Timing& Timing::server() {
  static Timing t;
  return t;
}

}  // namespace orv::server
