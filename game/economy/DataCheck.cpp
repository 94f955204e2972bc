#include "game/economy/DataCheck.h"

#include <fstream>
#include <sstream>

#include "game/audio/MusicCatalogue.h"
#include "game/core/DataError.h"
#include "game/economy/AchievementManager.h"
#include "game/economy/CueStatsManager.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/RoomData.h"
#include "game/economy/XPData.h"
#include "game/events/TipsAndQuotes.h"
#include "game/table/TableLayout.h"

namespace orv {
namespace {
// The cue tables and the table layout report their faults with errors of their own, which name
// the field but not the file.
template <typename Error, typename Parse>
void CheckNamedTable(std::string_view text, const std::string& source, Parse parse) {
  try {
    parse(text);
  } catch (const Error& e) {
    throw DataError(source, "", e.what());
  }
}

void CheckMusic(std::string_view text, const std::string& source) {
  std::vector<MusicData> tracks;
  std::string error;
  if (!ParseMusicCatalogue(text, tracks, error)) throw DataError(source, "", error);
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
       [](std::string_view t, const std::string& s) { CheckNamedTable<CueDataError>(t, s, ParseCueCollections); }},
      {"AttributeNormalization.json",
       [](std::string_view t, const std::string& s) { CheckNamedTable<CueDataError>(t, s, ParseNormalizedCueData); }},
      {"TableLayout.json",
       [](std::string_view t, const std::string& s) { CheckNamedTable<TableLayoutError>(t, s, TableLayout::Parse); }},
      {"Music.json", CheckMusic},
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
