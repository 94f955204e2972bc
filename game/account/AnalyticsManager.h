#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/CallbackList.h"
#include "game/platform/Analytics.h"

namespace orv {

struct AnalyticsQueueConfig {
  std::string idPrefix;                      // makes event ids unique across installs and runs
  std::function<int64_t()> epochSeconds;     // the wall clock the events are stamped with
  std::string queueFile = "analytics-queue.json";
  size_t batchSize = 100;
  size_t maxQueued = 20000;                  // past this the oldest events are dropped
  double retrySeconds = 15;                  // after a failed send
};

// The game's single door to the analytics service. Every event is queued in the data folder
// (the file replaced atomically at each change, so nothing recorded is lost when the game stops)
// and sent in batches whenever the transport is ready; an event leaves the queue only once the
// service kept it. Each event carries its own id, so a batch sent twice is kept once.
class AnalyticsManager final : public IAnalytics {
 public:
  explicit AnalyticsManager(AnalyticsQueueConfig config);

  void LogEvent(const std::string& name, bool isTimed, const AnalyticsParameters& parameters) override;
  void EndTimedEvent(const std::string& name) override;
  void LogPayment(const std::string& productName, const std::string& productID, int quantity, double price,
                  const std::string& currency, const std::string& transactionId,
                  const AnalyticsParameters& parameters) override;

  void SetTransport(IAnalyticsTransport* transport) { transport_ = transport; }
  // Sends the next batch when the transport is ready and none is under way; call each frame
  // with the loop's clock.
  void Update(double now);

  size_t Queued() const { return queue_.size(); }
  bool Sending() const { return inFlight_ > 0; }

  CallbackList<const std::string&> OnEventLogged;     // the event's name
  CallbackList<const std::string&> OnPurchaseLogged;  // the product id

 private:
  void Enqueue(const std::string& name, const std::string& kind, const AnalyticsParameters& parameters);
  void Save();

  AnalyticsQueueConfig config_;
  IAnalyticsTransport* transport_ = nullptr;
  std::vector<nlohmann::json> queue_;
  std::map<std::string, int64_t> openTimed_;  // name -> when it opened
  int64_t counter_ = 0;
  size_t inFlight_ = 0;  // events of the batch under way, at the queue's front
  double retryAt_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // a send's answer after this is gone is dropped
};

}  // namespace orv
