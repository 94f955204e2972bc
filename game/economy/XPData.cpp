/*
 * Turns the level table into XP requirements and league lookups, and keeps one table in force for
 * the process. Parse checks the JSON field by field and builds a root; Create wraps it, makes it
 * current and passes it to PlayerStatsManager. Requirements come from the list while it lasts and
 * from a growth formula after that. The league queries go through RankIndex or scan the ascending
 * first levels.
 */
#include "game/economy/XPData.h"

#include <cmath>
#include <limits>

#include "game/core/JsonFields.h"
#include "game/economy/PlayerStatsManager.h"

namespace orv {

int32_t RoundHalfEven(double value) {
  // NaN and values outside the int32 range are dealt with before the cast, which would be
  // undefined for them.
  if (std::isnan(value)) return 0;
  double r = std::floor(value);
  const double diff = value - r;
  // On an exact half, only an odd floor moves up: 2.5 stays at 2, 3.5 becomes 4 and -2.5 becomes
  // -2.
  if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
  if (r >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (r <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

int32_t XPData::GetXPForLevel(int32_t level) const {
  if (level < 1) level = 1;
  const auto& r = xpDataRoot;
  double value;
  if (static_cast<size_t>(level) <= r.xpData.size()) {
    // The product is taken in single precision, as the table's figures were tuned that way.
    const float product = r.magicFactor * static_cast<float>(r.xpData[level - 1]);
    value = static_cast<double>(product);
  } else {
    // Beyond the list, growth is counted from level 1, not from the list's end. With factor2 1.5,
    // factor1 100 and magicFactor 2, level 3 needs 2.25 x 100 x 2 = 450.
    value = std::pow(double(r.factor2), double(level - 1)) * double(r.factor1) * double(r.magicFactor);
  }
  return RoundHalfEven(value);
}

std::string XPData::GetCurrentRank(int32_t level) const {
  const auto& ranks = xpDataRoot.ranks;
  if (ranks.name.empty()) return {};
  size_t index = 0;
  for (size_t i = 0; i < ranks.levels.size(); ++i) {
    // The last league whose first level is reached wins, which relies on ascending levels. With 1,
    // 5 and 10, level 7 gives index 1; a level below the first entry stays in the first league.
    if (ranks.levels[i] <= level) index = i;
  }
  // Tables given to the constructor or SetData skip Parse's length check, so there may be fewer
  // names than levels.
  if (index >= ranks.name.size()) index = ranks.name.size() - 1;
  return ranks.name[index];
}

// Matches the exact, case-sensitive name and returns -1 when it is absent, which callers must test
// before indexing.
int XPData::RankIndex(std::string_view rank) const {
  const auto& names = xpDataRoot.ranks.name;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == rank) return static_cast<int>(i);
  }
  return -1;
}

std::string XPData::GetPreviousRank(std::string_view rank) const {
  const auto& names = xpDataRoot.ranks.name;
  if (names.empty()) return {};
  const int i = RankIndex(rank);
  return i <= 0 ? names.front() : names[size_t(i - 1)];
}

std::string XPData::GetNextRank(std::string_view rank) const {
  const auto& names = xpDataRoot.ranks.name;
  if (names.empty()) return {};
  const int i = RankIndex(rank);
  if (i < 0) return names.front();
  return size_t(i) + 1 < names.size() ? names[size_t(i) + 1] : names.back();
}

int32_t XPData::GetMinLevelForRank(std::string_view rank) const {
  const int i = RankIndex(rank);
  const auto& levels = xpDataRoot.ranks.levels;
  return (i >= 0 && size_t(i) < levels.size()) ? levels[size_t(i)] : 1;
}

XPDataRoot XPDataFactory::Parse(std::string_view json, const std::string& source) {
  const nlohmann::json doc = JsonFields::ParseObject(json, source);
  const JsonFields f(doc, source);
  XPDataRoot root;
  root.magicFactor = f.Float("MagicFactor");
  root.factor1 = f.Float("Factor1");
  root.factor2 = f.Float("Factor2");
  // Requirements of zero or below would let one match climb without end.
  if (!(root.magicFactor > 0.0f)) f.Fail("MagicFactor", "must be above 0");
  // The negated comparisons also reject NaN, which a plain "<= 0" test would let through.
  if (!(root.factor1 > 0.0f)) f.Fail("Factor1", "must be above 0");
  if (!(root.factor2 >= 1.0f)) f.Fail("Factor2", "must be at least 1");
  const auto& xp = f.Array("XPData");
  if (xp.empty()) f.Fail("XPData", "must list the requirement of at least one level");
  for (size_t i = 0; i < xp.size(); ++i) {
    const std::string path = "XPData[" + std::to_string(i) + "]";
    const int32_t v = JsonFields::IntValue(xp[i], source, path);
    if (v <= 0) throw DataError(source, path, "must be above 0");
    root.xpData.push_back(v);
  }
  const JsonFields ranks = f.Object("Ranks");
  const auto& levels = ranks.Array("levels");
  const auto& names = ranks.Array("name");
  if (levels.empty()) ranks.Fail("levels", "must name at least one league");
  // Equal lengths keep names[i] in range in the loop below, which runs over levels.
  if (levels.size() != names.size()) ranks.Fail("name", "must have as many entries as Ranks.levels");
  for (size_t i = 0; i < levels.size(); ++i) {
    const std::string idx = "[" + std::to_string(i) + "]";
    const int32_t lv = JsonFields::IntValue(levels[i], source, "Ranks.levels" + idx);
    if (lv < 1) throw DataError(source, "Ranks.levels" + idx, "must be 1 or more (levels count from 1)");
    // Equal neighbours fail too, so 1, 5, 5 is rejected at index 2. The first entry has nothing to
    // compare with and may be above 1.
    if (!root.ranks.levels.empty() && lv <= root.ranks.levels.back())
      throw DataError(source, "Ranks.levels" + idx, "must be above the level before it");
    root.ranks.levels.push_back(lv);
    root.ranks.name.push_back(JsonFields::StringValue(names[i], source, "Ranks.name" + idx));
  }
  return root;
}

namespace {
std::shared_ptr<XPData>& Current() {
  // Starts with an empty table, so Instance has an object to return before the first Create.
  static std::shared_ptr<XPData> current = std::make_shared<XPData>();
  return current;
}
}  // namespace

std::shared_ptr<XPData> XPDataFactory::Create(std::string_view json, const std::string& source) {
  // Parse comes first because it may throw; the current table and the player's levels are then
  // untouched. Holders of the earlier shared pointer keep the old table.
  auto data = std::make_shared<XPData>(Parse(json, source));
  Current() = data;
  // The player's levels follow the table in force, whichever start-up path built it.
  PlayerStatsManager::Instance().Build(*data);
  return data;
}

std::shared_ptr<XPData> XPDataFactory::Instance() { return Current(); }

}  // namespace orv
