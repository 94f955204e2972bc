#include "game/screens/Bootstrap.h"

#include <stdexcept>

#include "game/account/GameConfig.h"
#include "game/economy/CueStatsManager.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/PlayerStatsManager.h"
#include "game/economy/RoomData.h"
#include "game/economy/XPData.h"
#include "game/platform/Log.h"
#include "game/screens/ScreenTypes.h"

namespace orv {

bool BootstrapController::InitOffline(const ShippedData& data) {
  if (playOfflinePressed) return false;
  try {
    // Parse everything before applying anything, so a bad table leaves the old state intact.
    auto rooms = RoomManagerFactory::Create(data.rooms);
    auto xp = XPDataFactory::Create(data.xp);
    if (!data.inventory.empty()) InventoryManagementSystem::ParseInitialChips(data.inventory, "Inventory.json");
    GameConfig::Instance().roomData = std::move(rooms);
    PlayerStatsManager::Instance().Build(*xp);
    if (!data.inventory.empty()) InventoryManagementSystem::Instance().Build(data.inventory);
    // The cue collection reads the device's encrypted cue file; a missing or damaged one, or one
    // whose catalogue does not parse, is made again from the shipped catalogue.
    CueStatsManager::Instance().Init(GameConfig::Instance().GetCueDataFile(CheckCueCatalogue));
  } catch (const std::exception& e) {
    error_ = e.what();
    Log().Error(std::string("Offline start failed: ") + error_);
    return false;
  }
  playOfflinePressed = true;
  scenes_.Load(Scenes::UI, false, [this] { uiLoaded_ = true; });
  return true;
}

}  // namespace orv
