#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/core/DataError.h"
#include "game/economy/DataCheck.h"
#include "game/platform/Files.h"
#include "host/headless/MemoryFiles.h"

namespace orv::test {
namespace {

TEST(DataCheck, ShippedTablesAllValidate) {
  const auto checked = CheckShippedTables(Files());
  EXPECT_EQ(checked.size(), ShippedTables().size());
}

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
  copy.shipped.erase("XPData.json");
  try {
    CheckShippedTables(copy);
    ADD_FAILURE() << "accepted a missing table";
  } catch (const DataError& e) {
    EXPECT_EQ(e.Source(), "XPData.json");
  }
}

}  // namespace
}  // namespace orv::test
