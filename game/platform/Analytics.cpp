#include "game/platform/Analytics.h"

namespace orv {
namespace {
IAnalytics* g_analytics = nullptr;
}
void SetAnalytics(IAnalytics* analytics) { g_analytics = analytics; }
IAnalytics* Analytics() { return g_analytics; }
void LogAnalyticsEvent(const std::string& name, const AnalyticsParameters& parameters) {
  if (g_analytics) g_analytics->LogEvent(name, false, parameters);
}
}  // namespace orv
