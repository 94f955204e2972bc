#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/account/LoginTypes.h"

namespace orv {

enum class LeaderboardTab { Overall, League, Country };

// The player's ranks of the week before, as the last-week panel shows them.
struct LastWeekView {
  std::string overallRank, countryRank, leagueRank;  // "#12"; empty until read
  std::string countryName, leagueName;               // upper case
  std::string weekText;                              // "JAN 1 - JAN 7"
};

struct LeaderboardPageView {
  LeaderboardTab tab = LeaderboardTab::Overall;
  bool loading = false;
  std::vector<LeaderboardItem> rows;
  std::string leagueName;   // the player's league, upper case
  std::string countryName;  // the player's country, upper case ("UNKNOWN")
  std::string weekText;     // "Current week ends in 2d 3h 5m"; empty while the reset is unknown
  std::optional<LeaderboardItem> own;  // the pinned row
  std::string ownId;
  int32_t userRank = 0;
  bool lastWeekEnabled = false;
  bool lastWeekVisible = false;
  LastWeekView lastWeek;
};

// What the leaderboards page asks of the game; every hook is optional.
struct LeaderboardHooks {
  std::function<int64_t()> nowUtc;  // seconds since 1970 UTC; the system clock when unset
  std::function<void(int id)> playSFX;
};

// The leaderboards page (overall, league and country boards of coins won this week, the player's
// own row pinned when it is outside what is shown) and its last-week panel.
class LeaderboardViewController final : public LeaderboardListener, public PastEventWeeklyLeaderboardListener {
 public:
  static constexpr const char* COINS_WON = "CoinsWon";
  static constexpr const char* OVERALL_GAMES_WON = "OverallGamesWon";
  static constexpr int TOP = 100;

  // Registers for its statistics and reads the versions; the overall tab is selected.
  explicit LeaderboardViewController(LeaderboardHooks hooks = {});
  ~LeaderboardViewController() override;
  LeaderboardViewController(const LeaderboardViewController&) = delete;
  LeaderboardViewController& operator=(const LeaderboardViewController&) = delete;

  // The pager came to the page: the overall tab, and the league and country names again.
  void OnPageShown();
  void OnBtnTab(LeaderboardTab tab);
  void OnBtnLastWeek();
  void OnBtnCloseLastWeek() { view_.lastWeekVisible = false; }
  // Per frame: the week's time left.
  void Update();
  // Whether the pinned own row shows when the last visible row has rank lastVisibleRank.
  bool PinnedVisible(int32_t lastVisibleRank) const;
  // A row's league text: the league of its level, or the player's own on the league tab.
  std::string RowLeague(const LeaderboardItem& item) const;

  const LeaderboardPageView& View() const { return view_; }
  // The statistic names of the tabs.
  std::string LeagueStatistic() const { return league_ + COINS_WON; }
  std::string CountryStatistic() const { return country_ + COINS_WON; }

  void OnLeaderboardLoaded(const std::string& name, const std::vector<LeaderboardItem>& items) override;
  void OnUserRankLoadedForLeaderboard(const std::string& name, const LeaderboardItem& item) override;
  void OnPastEventWeeklyRankLoaded(const std::string& name, const LeaderboardItem& item) override;

 private:
  int64_t Now() const;
  std::string TabStatistic(LeaderboardTab tab) const;
  void RefreshNames();
  void ShowLeagueRank();

  LeaderboardHooks hooks_;
  LeaderboardPageView view_;
  std::string league_, previousLeague_, country_;
  std::vector<std::string> names_, pastNames_;  // what this page registered
  std::optional<int32_t> currentLeagueRank_, previousLeagueRank_;
};

}  // namespace orv
