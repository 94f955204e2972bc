/*
 * Remembers the last reported state in one process-wide flag, so only a change starts or ends the
 * timed event.
 */
#include "game/screens/StoreOpened.h"

#include "game/platform/Analytics.h"

namespace orv {
namespace {
bool g_open = false;
}

void RecordStoreOpened(bool onStore) {
  if (onStore == g_open) return;
  g_open = onStore;
  if (onStore) LogTimedAnalyticsEvent("StoreOpened");
  else EndTimedAnalyticsEvent("StoreOpened");
}

}  // namespace orv
