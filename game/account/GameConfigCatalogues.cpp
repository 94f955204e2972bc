/*
 * Fills the room and event catalogues from JSON; loading events also refreshes the current and
 * viewed event ids.
 */
#include "game/account/GameConfig.h"
#include "game/economy/RoomData.h"
#include "game/events/EventsManager.h"

namespace orv {

void GameConfig::InitRoom(std::string_view json) { roomData = RoomManagerFactory::Create(json); }

void GameConfig::InitEvents(std::string_view json) {
  eventData = EventsManagerFactory::Create(json);
  InitViewedEvents();
}

void GameConfig::InitViewedEvents() {
  std::vector<std::string> ids;
  // Without a catalogue the list stays empty, but the stored viewed ids are still loaded.
  if (eventData) {
    for (const auto& e : eventData->GetSortedEventsByDate()) ids.push_back(e.eventId);
  }
  InitViewedEvents(ids);
}

}  // namespace orv
