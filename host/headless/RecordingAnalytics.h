#pragma once
#include <string>
#include <vector>

#include "game/platform/Analytics.h"

namespace orv::headless {

// Analytics kept in memory while no analytics service is connected: every event is recorded in
// order, and timed events are tracked until closed.
class RecordingAnalytics final : public IAnalytics {
 public:
  struct Event {
    std::string name;
    bool isTimed = false;
    AnalyticsParameters parameters;
  };

  void LogEvent(const std::string& name, bool isTimed, const AnalyticsParameters& parameters) override;
  void EndTimedEvent(const std::string& name) override;
  // Kept as an event named "Payment" with the record's fields as parameters.
  void LogPayment(const std::string& productName, const std::string& productID, int quantity, double price,
                  const std::string& currency, const std::string& transactionId,
                  const AnalyticsParameters& parameters) override;

  // The last recorded event of that name, or nullptr.
  const Event* Last(const std::string& name) const;
  // How many events of that name were recorded.
  size_t Count(const std::string& name) const;

  std::vector<Event> events;
  std::vector<std::string> openTimedEvents;
};

}  // namespace orv::headless
