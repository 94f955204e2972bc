#include "game/economy/DataCheck.h"

#include <fstream>
#include <sstream>

#include "game/core/DataError.h"
#include "game/economy/AchievementManager.h"
#include "game/economy/CueStatsManager.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/RoomData.h"
#include "game/economy/XPData.h"
#include "game/events/TipsAndQuotes.h"

namespace orv {
namespace {
// The cue tables report their faults as CueDataError, which names the field but not the file.
template <typename Parse>
void CheckCueTable(std::string_view text, const std::string& source, Parse parse) {
  try {
    parse(text);
  } catch (const CueDataError& e) {
    throw DataError(source, "", e.what());
  }
}
}  // namespace

const std::vector<ShippedTable>& ShippedTables() {
  static const std::vector<ShippedTable> tables{
      {"XPData.json", [](std::string_view t, const std::string& s) { XPDataFactory::Parse(t, s); }},
      {"RoomData.json", [](std::string_view t, const std::string& s) { RoomManagerFactory::Parse(t, s); }},
      {"AchievementsData.json", [](std::string_view t, const std::string& s) { AchievementManager::Parse(t, s); }},
      {"Inventory.json", [](std::string_view t, const std::string& s) { InventoryManagementSystem::ParseInitialChips(t, s); }},
      {"Tips.json", [](std::string_view t, const std::string& s) { ParseTips(t, s); }},
      {"Quotes.json", [](std::string_view t, const std::string& s) { ParseQuotes(t, s); }},
      {"CueSticksData.json",
       [](std::string_view t, const std::string& s) { CheckCueTable(t, s, ParseCueCollections); }},
      {"AttributeNormalization.json",
       [](std::string_view t, const std::string& s) { CheckCueTable(t, s, ParseNormalizedCueData); }},
  };
  return tables;
}

std::string ReadDataFile(const std::string& dir, const std::string& file) {
  std::ifstream in(dir + "/" + file, std::ios::binary);
  if (!in) throw DataError(file, "", "cannot be read from " + dir);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw DataError(file, "", "cannot be read from " + dir);
  return text.str();
}

std::vector<std::string> CheckDataFolder(const std::string& dir) {
  std::vector<std::string> checked;
  for (const auto& table : ShippedTables()) {
    table.check(ReadDataFile(dir, table.file), table.file);
    checked.push_back(table.file);
  }
  return checked;
}

}  // namespace orv
