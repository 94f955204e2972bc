#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game/core/DataError.h"
#include "game/economy/DataCheck.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;

TEST(DataCheck, ShippedTablesAllValidate) {
  const auto checked = CheckDataFolder(ORVANEL_DATA_SOURCE_DIR);
  EXPECT_EQ(checked.size(), ShippedTables().size());
}

TEST(DataCheck, ABrokenCopyNamesTheFileAndField) {
  const fs::path dir = fs::path(ORVANEL_BINARY_DIR) / "economy_data_check";
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const auto& t : ShippedTables()) fs::copy_file(fs::path(ORVANEL_DATA_SOURCE_DIR) / t.file, dir / t.file);

  auto doc = nlohmann::json::parse(std::ifstream(dir / "AchievementsData.json"));
  doc["Achievements"][4].erase("achievementReward");
  std::ofstream(dir / "AchievementsData.json") << doc.dump();
  try {
    CheckDataFolder(dir.string());
    ADD_FAILURE() << "accepted a table without a required field";
  } catch (const DataError& e) {
    EXPECT_EQ(e.Source(), "AchievementsData.json");
    EXPECT_EQ(e.Field(), "Achievements[4].achievementReward");
  }
  fs::remove(dir / "XPData.json");
  EXPECT_THROW(CheckDataFolder(dir.string()), DataError);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace orv::test
