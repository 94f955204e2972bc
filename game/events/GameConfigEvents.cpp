// The event side of GameConfig: the event catalogue is built here, next to its parser.
#include "game/account/GameConfig.h"
#include "game/core/DataError.h"
#include "game/events/EventsManager.h"
#include "game/platform/Log.h"

namespace orv {

void GameConfig::InitEvents(std::string_view json) {
  // The catalogue is downloaded: a file that does not read leaves the previous one in place.
  try {
    eventData = EventsManagerFactory::Create(json);
  } catch (const DataError& e) {
    Log().Error(e.what());
    return;
  }
  std::vector<std::string> ids;
  for (const auto& e : eventData->GetSortedEventsByDate()) ids.push_back(e.eventId);
  InitViewedEvents(ids);
}

}  // namespace orv
