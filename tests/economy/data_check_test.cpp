/*
 * Proves that the shipped JSON tables pass their checks and that damaged ones are refused with an
 * error naming the file and field. ShippedTables pairs each file with its check function;
 * CheckShippedTables runs them all over a file source and throws DataError at a fault. The tests
 * damage data at three levels: one document passed to one check, a full set of tables in memory,
 * and a real folder given to the command-line tool. The shipped folder itself is only read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "game/core/DataError.h"
#include "game/economy/DataCheck.h"
#include "tests/support/SimRun.h"
#include "game/platform/Files.h"
#include "host/headless/MemoryFiles.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string Shipped(const std::string& file) { return ReadShippedTable(file); }

// A copy of the shipped folder for one test (tests run as parallel processes), removed after.
struct DataCopy {
  // Lies under the build folder and carries the test's name, so tests running side by side need
  // different names.
  fs::path dir;
  explicit DataCopy(const std::string& name) : dir(fs::path(ORVANEL_BINARY_DIR) / ("economy_data_" + name)) {
    // Clears what an interrupted run may have left, since its destructor would not have run;
    // copy_file would also fail on a file that already exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& t : ShippedTables()) fs::copy_file(fs::path(ORVANEL_DATA_SOURCE_DIR) / t.file, dir / t.file);
  }
  ~DataCopy() { fs::remove_all(dir); }
  // The stream is a temporary, so the file is flushed and closed at the end of the statement,
  // before a tool started on the next line reads it.
  void Write(const std::string& file, const json& doc) const { std::ofstream(dir / file) << doc.dump(); }
};

TEST(DataCheck, ShippedTablesAllValidate) {
  const auto checked = CheckShippedTables(Files());
  EXPECT_EQ(checked.size(), ShippedTables().size());
}

// Works from the folder towards the list, so a JSON file added without an entry in ShippedTables
// fails here instead of shipping unchecked.
TEST(DataCheck, EveryShippedJsonFileIsChecked) {
  std::set<std::string> checked;
  for (const auto& t : ShippedTables()) checked.insert(t.file);
  for (const auto& entry : fs::directory_iterator(ORVANEL_DATA_SOURCE_DIR)) {
    if (entry.path().extension() == ".json") {
      EXPECT_TRUE(checked.count(entry.path().filename().string())) << entry.path();
    }
  }
}

// One fault in one shipped table: the value at pointer replaced (or the field removed), and a text
// that the error must contain to name the field.
struct BrokenCase {
  const char* file;
  // A JSON pointer such as /Options/Online/0/Rooms, while names uses the spelling of the error
  // text, Options.Online[0].Rooms.
  const char* pointer;
  json value;  // discarded: remove the field
  const char* names;
};

// A discarded value can't be confused with real replacement data. Null could not serve as the
// marker, because it is a valid JSON value that a case might want to write.
const json REMOVE = json(json::value_t::discarded);

TEST(DataCheck, EachBrokenTableIsRefusedNamingTheFileAndField) {
  // Each row breaks one rule on otherwise good data. Setting the first cue's id to 99 is reported
  // as a problem with cueID 1, because the catalogue must contain the starter cue.
  const BrokenCase cases[] = {
      {"RoomData.json", "/Options/Online/0/Rooms", json::array(), "'Options.Online[0].Rooms'"},
      {"RoomData.json", "/Options/Online/0/Rooms/2/RequiredLevel", -1, "'Options.Online[0].Rooms[2].RequiredLevel'"},
      {"RoomData.json", "/Options/Offline/0/Options/0/RequiredLevel", -3, "'Options.Offline[0].Options[0].RequiredLevel'"},
      {"RoomData.json", "/Options/Online/0/Rooms/1/CostDetails/WinfeeFactor", -0.5,
       "'Options.Online[0].Rooms[1].CostDetails.WinfeeFactor'"},
      {"RoomData.json", "/Options/Online/0/Rooms/1/CostDetails/EntryFee", -100,
       "'Options.Online[0].Rooms[1].CostDetails.EntryFee'"},
      {"RoomData.json", "/Options/Online/1/name", "Vs", "'Options.Online[1].name'"},
      {"XPData.json", "/XPData", json::array(), "'XPData'"},
      {"XPData.json", "/Ranks/levels/0", 0, "'Ranks.levels[0]'"},
      {"AchievementsData.json", "/Achievements", json::array(), "'Achievements'"},
      {"AchievementsData.json", "/Achievements/4/achievementReward", REMOVE, "'Achievements[4].achievementReward'"},
      {"AchievementsData.json", "/Achievements/2/achievementXP", -10, "'Achievements[2].achievementXP'"},
      {"Inventory.json", "/items/0/initialQuantity", -5, "'items[0].initialQuantity'"},
      {"Tips.json", "/Tips", json::array(), "'Tips'"},
      {"Quotes.json", "/Quotes", json::array(), "'Quotes'"},
      {"CueSticksData.json", "/Cues", json::array(), "Cues must list at least one cue"},
      {"CueSticksData.json", "/Cues/3/price", -100, "Cues[3].price"},
      {"CueSticksData.json", "/Cues/2/chargePrice", -1, "Cues[2].chargePrice"},
      {"CueSticksData.json", "/Cues/5/force", -2, "Cues[5].force"},
      {"CueSticksData.json", "/Cues/5/aim", -1, "Cues[5].aim"},
      {"CueSticksData.json", "/Cues/0/cueID", 99, "cueID 1"},
      {"AttributeNormalization.json", "/force/3", -4.0, "normalisation.force[3]"},
      {"AttributeNormalization.json", "/force/0", 0.0, "normalisation.force[0]"},
      {"AttributeNormalization.json", "/spin/1", 12.0, "normalisation.spin[1]"},
      {"AttributeNormalization.json", "/aim/0", -0.25, "normalisation.aim[0]"},
      {"TableLayout.json", "/ball/radius", 0.2, "layout.ball.radius"},
      {"TableLayout.json", "/cueBallBreakPosition", json::array({0.0, 0.5}), "layout.cueBallBreakPosition"},
      {"TableLayout.json", "/pockets/4/hole", json::array({0.3, 0.0}), "layout.pockets[4]"},
      {"Music.json", "/Musics", json::array(), "'Musics'"},
      {"Music.json", "/Musics/1/songName", 3, "'Musics[1].songName'"},
      {"Music.json", "/Musics/0/musicPath", "../../secret.ogg", "'Musics[0].musicPath'"},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.pointer);
    json doc = json::parse(Shipped(c.file));
    const json::json_pointer at(c.pointer);
    // The field must already be there. Writing through a pointer to a missing member would create
    // it, and the case would then test an added field instead of a damaged one.
    ASSERT_TRUE(doc.contains(at));
    // A pointer can't erase its own target, so the field is removed through its parent by its last
    // key.
    if (c.value.is_discarded()) doc[at.parent_pointer()].erase(at.back());
    else doc[at] = c.value;
    const ShippedTable* table = nullptr;
    for (const auto& t : ShippedTables())
      if (t.file == c.file) table = &t;
    ASSERT_NE(table, nullptr);
    try {
      // Calls the check of this one table, so a fault elsewhere can't produce the expected error.
      table->check(doc.dump(), c.file);
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
      EXPECT_EQ(e.Source(), c.file);
      EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
    }
  }
}

// Follows the same fault through the full pass over all tables, where the error must still name
// the right file and the exact field.
TEST(DataCheck, ABrokenCopyNamesTheFileAndField) {
  MemoryFiles copy;
  for (const auto& t : ShippedTables()) copy.shipped[t.file] = ReadShippedTable(t.file);

  auto doc = nlohmann::json::parse(copy.shipped["AchievementsData.json"]);
  doc["Achievements"][4].erase("achievementReward");
  copy.shipped["AchievementsData.json"] = doc.dump();
  try {
    CheckShippedTables(copy);
    ADD_FAILURE() << "accepted a table without a required field";
  } catch (const DataError& e) {
    EXPECT_EQ(e.Source(), "AchievementsData.json");
    EXPECT_EQ(e.Field(), "Achievements[4].achievementReward");
  }
  // The achievements table is still broken at this point, so the test also expects the missing
  // XPData.json to be reported ahead of it.
  copy.shipped.erase("XPData.json");
  try {
    CheckShippedTables(copy);
    ADD_FAILURE() << "accepted a missing table";
  } catch (const DataError& e) {
    EXPECT_EQ(e.Source(), "XPData.json");
  }
}

// The tool on a folder whose first room list is empty: the check and the headless screens both
// refuse it with the same clear message (the screens once died looking up the first room).
TEST(DataCheck, TheToolsRefuseABrokenFolderClearly) {
  const DataCopy copy("tool");
  json rooms = json::parse(Shipped("RoomData.json"));
  rooms["Options"]["Online"][0]["Rooms"] = json::array();
  copy.Write("RoomData.json", rooms);
  // One text for both commands, so the check and the screens can't drift apart in how they report
  // the fault.
  const std::string names = "RoomData.json: field 'Options.Online[0].Rooms'";
  const SimRun check = RunSim("data check " + copy.dir.string(), "");
  EXPECT_EQ(check.code, 2);
  EXPECT_NE(check.err.find(names), std::string::npos) << check.err;
  // Both kinds of match are tried, so neither way into the screens can get past the check.
  for (const char* match : {"computer", "passAndPlay"}) {
    const SimRun screens = RunSim("screens " + copy.dir.string(), std::string(R"({"match": ")") + match + "\"}");
    EXPECT_EQ(screens.code, 2) << match;
    EXPECT_NE(screens.err.find(names), std::string::npos) << screens.err;
  }
}

}  // namespace
}  // namespace orv::test
