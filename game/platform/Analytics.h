#pragma once
#include <map>
#include <string>

namespace orv {

// Text parameters of one analytics event: numbers in decimal, booleans "true"/"false".
using AnalyticsParameters = std::map<std::string, std::string>;

// The analytics service: named events with text parameters and timed events.
class IAnalytics {
 public:
  virtual ~IAnalytics() = default;
  // Records an event; a timed one stays open until EndTimedEvent with the same name.
  virtual void LogEvent(const std::string& name, bool isTimed, const AnalyticsParameters& parameters) = 0;
  // Closes a timed event.
  virtual void EndTimedEvent(const std::string& name) = 0;
};

// Process-wide analytics installed by the host; nullptr (the default) records nothing.
void SetAnalytics(IAnalytics* analytics);
IAnalytics* Analytics();
// Records an untimed event through the installed service, if any.
void LogAnalyticsEvent(const std::string& name, const AnalyticsParameters& parameters = {});

}  // namespace orv
