/*
 * Swaps in a freshly parsed event catalogue and passes its event ids, in GetSortedEventsByDate
 * order, to the config.
 */
#include "game/events/EventCatalogue.h"

#include "game/account/GameConfig.h"
#include "game/core/DataError.h"
#include "game/events/EventsManager.h"
#include "game/platform/Log.h"

namespace orv {

void LoadEventCatalogue(GameConfig& config, std::string_view json) {
  try {
    config.eventData = EventsManagerFactory::Create(json);
  } catch (const DataError& e) {
    Log().Error(e.what());
    // Returning here also skips InitViewedEvents, so the viewed events are not reset.
    return;
  }
  std::vector<std::string> ids;
  for (const auto& e : config.eventData->GetSortedEventsByDate()) ids.push_back(e.eventId);
  config.InitViewedEvents(ids);
}

}  // namespace orv
