#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// The leagues: first level of each (ascending) and its name.
struct Ranks {
  std::vector<int32_t> levels;
  std::vector<std::string> name;
};

// The level table as shipped.
struct XPDataRoot {
  float magicFactor = 1.0f;       // multiplier of every requirement
  float factor1 = 0.0f;           // base of the formula beyond the list
  float factor2 = 1.0f;           // growth ratio of that formula
  std::vector<int32_t> xpData;    // element i: base requirement of level i + 1
  Ranks ranks;
};

// Level requirements and leagues.
class XPData {
 public:
  XPData() = default;
  explicit XPData(XPDataRoot root) : xpDataRoot(std::move(root)) {}

  // XP needed to go from level - 1 to level (levels below 1 count as 1).
  int32_t GetXPForLevel(int32_t level) const;
  // League name of level; empty when the table has no leagues.
  std::string GetCurrentRank(int32_t level) const;
  // The league before rank; the first league for the first or an unknown one.
  std::string GetPreviousRank(std::string_view rank) const;
  // The league after rank; the last for the last, the first for an unknown one.
  std::string GetNextRank(std::string_view rank) const;
  // First level of rank; 1 when rank is not a league name.
  int32_t GetMinLevelForRank(std::string_view rank) const;
  // Replaces the table.
  void SetData(XPDataRoot root) { xpDataRoot = std::move(root); }
  const XPDataRoot& Root() const { return xpDataRoot; }

 private:
  int RankIndex(std::string_view rank) const;
  XPDataRoot xpDataRoot;
};

// Parses level tables and keeps the last one as the process-wide table.
struct XPDataFactory {
  // Parses json (source names it in errors), keeps it and hands it to PlayerStatsManager; throws
  // DataError on a bad table, leaving the table in force.
  static std::shared_ptr<XPData> Create(std::string_view json, const std::string& source = "XPData.json");
  // The table made by the last Create; an empty table before.
  static std::shared_ptr<XPData> Instance();
  // Parses without keeping the result.
  static XPDataRoot Parse(std::string_view json, const std::string& source);
};

// Rounds to the nearest integer, halves to the even neighbour, saturating at the int32 range.
int32_t RoundHalfEven(double value);

}  // namespace orv
