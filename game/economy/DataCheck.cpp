#include "game/economy/DataCheck.h"

#include <optional>

#include "game/core/DataError.h"
#include "game/economy/AchievementManager.h"
#include "game/economy/CueStatsManager.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/RoomData.h"
#include "game/economy/XPData.h"
#include "game/events/TipsAndQuotes.h"
#include "game/platform/Files.h"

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

std::vector<std::string> CheckShippedTables(const IFileStorage& files) {
  std::vector<std::string> checked;
  for (const auto& table : ShippedTables()) {
    std::optional<std::string> text;
    try {
      text = files.ReadShipped(table.file);
    } catch (const FileError& e) {
      throw DataError(table.file, "", e.what());
    }
    if (!text) throw DataError(table.file, "", "is not in the shipped data");
    table.check(*text, table.file);
    checked.push_back(table.file);
  }
  return checked;
}

}  // namespace orv
