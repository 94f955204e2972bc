#pragma once
#include <string_view>

namespace orv {

class GameConfig;

// Builds the event catalogue from the events JSON text into config.eventData, then sets the
// current and viewed events (GameConfig::InitViewedEvents). The catalogue is downloaded: a text
// that does not read is logged and leaves the previous catalogue in place.
void LoadEventCatalogue(GameConfig& config, std::string_view json);

}  // namespace orv
