/*
 * Feeds three shipped JSON tables, one after another, to the code that keeps the rules. Each goes
 * through the same read-then-build helper, so a file that will not open, or whose build throws a
 * std::exception, costs only its own table and the next one still gets its turn.
 */
#include "apps/orvanel/OfflineStart.h"

#include <fstream>
#include <sstream>
#include <string>

#include "game/account/GameConfig.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/XPData.h"
#include "game/platform/Log.h"
#include "host/store/DataFolder.h"

namespace orv::app {
namespace {

// Assigns out only once the file has opened, so a false return leaves the caller's string as it
// was.
bool ReadShipped(const char* name, std::string& out) {
  std::ifstream in(ShippedDataFolder() / name, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

template <typename F>
void Build(const char* name, F build) {
  std::string text;
  if (!ReadShipped(name, text)) {
    Log().Error(std::string("Shipped data missing: ") + name);
    return;
  }
  try {
    build(text);
  } catch (const std::exception& e) {
    Log().Error(std::string("Shipped data unreadable: ") + name + ": " + e.what());
  }
}

}  // namespace

void InitOffline() {
  Build("RoomData.json", [](const std::string& t) { GameConfig::Instance().InitRoom(t); });
  Build("Inventory.json", [](const std::string& t) { InventoryManagementSystem::Instance().Build(t); });
  Build("XPData.json", [](const std::string& t) { XPDataFactory::Create(t); });
}

}  // namespace orv::app
