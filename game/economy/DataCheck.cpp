/*
 * Validates the shipped data by running each listed table through the parser the game has for it
 * and discarding the parsed result. ShippedTables pairs file names with checks, and
 * CheckShippedTables reads and checks them in that order. Parsers that take a source name get the
 * file name directly; the others go through adapters that turn their own kind of failure into a
 * DataError. The first fault ends the run.
 */
#include "game/economy/DataCheck.h"

#include <optional>

#include "game/audio/MusicCatalogue.h"
#include "game/core/DataError.h"
#include "game/economy/AchievementManager.h"
#include "game/economy/CueStatsManager.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/RoomData.h"
#include "game/economy/XPData.h"
#include "game/events/EmojiTable.h"
#include "game/events/TipsAndQuotes.h"
#include "game/table/TableLayout.h"
#include "game/platform/Files.h"

namespace orv {
namespace {
// The cue tables and the table layout report their faults with errors of their own, which name
// the field but not the file.
template <typename Error, typename Parse>
void CheckNamedTable(std::string_view text, const std::string& source, Parse parse) {
  // Only the named Error type is converted; any other exception passes through unchanged.
  try {
    parse(text);
  } catch (const Error& e) {
    throw DataError(source, "", e.what());
  }
}

void CheckMusic(std::string_view text, const std::string& source) {
  std::vector<MusicData> tracks;
  std::string error;
  // This parser reports failure through its return value and fills error, so the exception has to
  // be raised here.
  if (!ParseMusicCatalogue(text, tracks, error)) throw DataError(source, "", error);
}
}  // namespace

const std::vector<ShippedTable>& ShippedTables() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid. A
  // new entry here is picked up by CheckShippedTables without further changes.
  static const std::vector<ShippedTable> tables{
      {"XPData.json", [](std::string_view t, const std::string& s) { XPDataFactory::Parse(t, s); }},
      {"RoomData.json", [](std::string_view t, const std::string& s) { RoomManagerFactory::Parse(t, s); }},
      {"AchievementsData.json", [](std::string_view t, const std::string& s) { AchievementManager::Parse(t, s); }},
      {"Inventory.json", [](std::string_view t, const std::string& s) { InventoryManagementSystem::ParseInitialChips(t, s); }},
      {"Tips.json", [](std::string_view t, const std::string& s) { ParseTips(t, s); }},
      {"Quotes.json", [](std::string_view t, const std::string& s) { ParseQuotes(t, s); }},
      {"Emoji.json", [](std::string_view t, const std::string& s) { ParseEmojiTable(std::string(t), s); }},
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

std::vector<std::string> CheckShippedTables(const IFileStorage& files) {
  std::vector<std::string> checked;
  for (const auto& table : ShippedTables()) {
    std::optional<std::string> text;
    try {
      text = files.ReadShipped(table.file);
    } catch (const FileError& e) {
      throw DataError(table.file, "", e.what());
    }
    // An empty optional means the file is absent, as opposed to the FileError above for one that
    // could not be read.
    if (!text) throw DataError(table.file, "", "is not in the shipped data");
    table.check(*text, table.file);
    // Added only after the check has returned, so a name in the list stands for a table that
    // passed.
    checked.push_back(table.file);
  }
  return checked;
}

}  // namespace orv
