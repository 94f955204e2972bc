/*
 * Forwards analytics events to one process-wide service, dropping them while none is installed.
 */
#include "game/platform/Analytics.h"

namespace orv {
namespace {
IAnalytics* g_analytics = nullptr;
}
// Only the pointer is kept, so the service must stay alive until another or nullptr replaces it.
void SetAnalytics(IAnalytics* analytics) { g_analytics = analytics; }
IAnalytics* Analytics() { return g_analytics; }
void LogAnalyticsEvent(const std::string& name, const AnalyticsParameters& parameters) {
  if (g_analytics) g_analytics->LogEvent(name, false, parameters);
}
void LogTimedAnalyticsEvent(const std::string& name) {
  if (g_analytics) g_analytics->LogEvent(name, true, {});
}
void EndTimedAnalyticsEvent(const std::string& name) {
  if (g_analytics) g_analytics->EndTimedEvent(name);
}
}  // namespace orv
