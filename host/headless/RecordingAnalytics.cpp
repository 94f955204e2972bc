/*
 * Appends each event to an in-memory list and keeps a separate list of the timed events still
 * open. Payments join the same list, so Last and Count find them like other events.
 */
#include "host/headless/RecordingAnalytics.h"

#include <algorithm>

namespace orv::headless {

void RecordingAnalytics::LogEvent(const std::string& name, bool isTimed, const AnalyticsParameters& parameters) {
  events.push_back({name, isTimed, parameters});
  // A name is open at most once: two timed starts of "a" add two events, but one EndTimedEvent
  // closes it.
  if (isTimed && std::find(openTimedEvents.begin(), openTimedEvents.end(), name) == openTimedEvents.end())
    openTimedEvents.push_back(name);
}

void RecordingAnalytics::EndTimedEvent(const std::string& name) { std::erase(openTimedEvents, name); }

void RecordingAnalytics::LogPayment(const std::string& productName, const std::string& productID, int quantity,
                                    double price, const std::string& currency, const std::string& transactionId,
                                    const AnalyticsParameters& parameters) {
  AnalyticsParameters p = parameters;
  // std::to_string writes six decimals, so a price of 1.5 is kept as "1.500000".
  p.insert({{"productName", productName}, {"productID", productID}, {"quantity", std::to_string(quantity)},
            {"price", std::to_string(price)}, {"currency", currency}, {"transactionId", transactionId}});
  events.push_back({"Payment", false, p});
}

// The pointer leads into the events vector, so a later LogEvent or LogPayment may invalidate it.
const RecordingAnalytics::Event* RecordingAnalytics::Last(const std::string& name) const {
  for (auto it = events.rbegin(); it != events.rend(); ++it) {
    if (it->name == name) return &*it;
  }
  return nullptr;
}

size_t RecordingAnalytics::Count(const std::string& name) const {
  return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.name == name; }));
}

}  // namespace orv::headless
