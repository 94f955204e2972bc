#pragma once
// Where a request's time goes inside the server, as histograms of microseconds (powers of two),
// cheap enough to be always on: waiting for a worker, in the worker, and from reading the
// request to the answer written. GET /debug/timing answers them (loopback callers only).
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>

#include <nlohmann/json.hpp>

namespace orv::server {

class Histogram {
 public:
  void add(std::chrono::steady_clock::duration d);
  nlohmann::json summary() const;  // {"count", "p50us", "p99us", "maxus"} (bucket upper bounds)
  void reset();

 private:
  static constexpr int kBuckets = 32;  // bucket b holds values below 2^b microseconds
  std::array<std::atomic<std::uint64_t>, kBuckets> counts_{};
};

struct Timing {
  Histogram queued, working, total;
  nlohmann::json summary() const;
  void reset();
  static Timing& server();  // the process's one set
};

}  // namespace orv::server
