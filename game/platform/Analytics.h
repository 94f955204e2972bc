#pragma once
#include <functional>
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
  // Records a store purchase: price in the store's local currency, currency as its ISO code.
  virtual void LogPayment(const std::string& productName, const std::string& productID, int quantity, double price,
                          const std::string& currency, const std::string& transactionId,
                          const AnalyticsParameters& parameters) {
    (void)productName, (void)productID, (void)quantity, (void)price, (void)currency, (void)transactionId,
        (void)parameters;
  }
};

// Where queued analytics go: one batch (a JSON list of events) at a time; done(true) once the
// analytics service has kept it. Completions on the main loop.
class IAnalyticsTransport {
 public:
  virtual ~IAnalyticsTransport() = default;
  virtual bool Ready() const = 0;  // reachable and signed in
  virtual void Send(const std::string& batch, std::function<void(bool delivered)> done) = 0;
};

// Process-wide analytics installed by the host; nullptr (the default) records nothing.
void SetAnalytics(IAnalytics* analytics);
IAnalytics* Analytics();
// Records an untimed event through the installed service, if any.
void LogAnalyticsEvent(const std::string& name, const AnalyticsParameters& parameters = {});
// Opens or closes a timed event through the installed service, if any.
void LogTimedAnalyticsEvent(const std::string& name);
void EndTimedAnalyticsEvent(const std::string& name);

}  // namespace orv
