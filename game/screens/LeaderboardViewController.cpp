/*
 * Shows the weekly coin leaderboards and the player's ranks of the week before. Statistic names
 * tie it together: league or country plus "CoinsWon" names a board, requests go to LoginManager
 * under that name, and replies come back to the listener methods, which match the name again to
 * decide where the data belongs. A tab is complete after two replies, first the rows and then the
 * player's own rank. The last-week panel collects its ranks one by one in any order.
 */
#include "game/screens/LeaderboardViewController.h"

#include <chrono>

#include "game/account/LoginManager.h"
#include "game/core/DateTimeHelper.h"
#include "game/economy/PlayerStatsManager.h"
#include "game/events/CountryNames.h"
#include "game/events/EventDates.h"
#include "game/screens/TextFormat.h"

namespace orv {

LeaderboardViewController::LeaderboardViewController(LeaderboardHooks hooks) : hooks_(std::move(hooks)) {
  // Has to run first, since the statistic names registered below are built from the league and
  // country it reads.
  RefreshNames();
  LoginManager& lm = LoginManager::Instance();
  // One listener per name at a time: only what this page got is removed again.
  auto listen = [&](const std::string& name) {
    if (lm.leaderboardListeners.count(name)) return;
    lm.AddLeaderboardListener(name, this);
    names_.push_back(name);
  };
  for (const std::string& n : {std::string(COINS_WON), std::string(OVERALL_GAMES_WON), LeagueStatistic(), CountryStatistic()})
    listen(n);
  auto listenPast = [&](const std::string& name) {
    if (lm.pastEventWeeklyLeaderboardListener.count(name)) return;
    lm.AddLeaderboardPastEventListener(name, this);
    pastNames_.push_back(name);
  };
  listenPast(COINS_WON);
  listenPast(CountryStatistic());
  listenPast(previousLeague_ + COINS_WON);
  // With an unchanged league this name equals the one registered just above.
  if (previousLeague_ != league_) listenPast(LeagueStatistic());
  lm.GetPlayerStatisticVersionForLeaderboards();
}

LeaderboardViewController::~LeaderboardViewController() {
  LoginManager& lm = LoginManager::Instance();
  // The entry may have passed to another listener since, so it is removed only while it still
  // points to this object. Leaving it would keep a pointer to a destroyed page.
  for (const auto& n : names_)
    if (auto it = lm.leaderboardListeners.find(n); it != lm.leaderboardListeners.end() && it->second == this)
      lm.RemoveLeaderboardListener(n);
  for (const auto& n : pastNames_)
    if (auto it = lm.pastEventWeeklyLeaderboardListener.find(n);
        it != lm.pastEventWeeklyLeaderboardListener.end() && it->second == this)
      lm.RemoveLeaderboardPastEventListener(n);
}

int64_t LeaderboardViewController::Now() const {
  if (hooks_.nowUtc) return hooks_.nowUtc();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void LeaderboardViewController::RefreshNames() {
  PlayerStatsManager& stats = PlayerStatsManager::Instance();
  league_ = stats.CurrentRank();
  previousLeague_ = stats.GetPreviousRank();
  country_ = SocialParameters::Location;
  view_.leagueName = ToUpperAscii(league_);
  view_.countryName = ToUpperAscii(CountryName(country_));
  view_.lastWeek.countryName = view_.countryName;
}

std::string LeaderboardViewController::TabStatistic(LeaderboardTab tab) const {
  switch (tab) {
    case LeaderboardTab::League:
      return LeagueStatistic();
    case LeaderboardTab::Country:
      return CountryStatistic();
    case LeaderboardTab::Overall:
      break;
  }
  // The overall board uses the bare name; a league called Gold would read "GoldCoinsWon".
  return COINS_WON;
}

void LeaderboardViewController::OnPageShown() {
  RefreshNames();
  OnBtnTab(LeaderboardTab::Overall);
}

void LeaderboardViewController::OnBtnTab(LeaderboardTab tab) {
  if (hooks_.playSFX) hooks_.playSFX(2);
  // Set before the request, because replies are accepted only if their name matches the tab stored
  // here.
  view_.tab = tab;
  view_.rows.clear();
  view_.loading = true;
  LoginManager::Instance().LoadLeaderboard(TabStatistic(tab), TOP);
}

void LeaderboardViewController::Update() {
  const auto& lm = LoginManager::Instance();
  // Until the reset time is known, and also if it cannot be parsed, the text is left as it was.
  if (!lm.nextReset) return;
  if (auto reset = DateTimeHelper::GetDateFromString(*lm.nextReset))
    view_.weekText = "Current week ends in " + EventDates::Span(*reset - Now());
}

bool LeaderboardViewController::PinnedVisible(int32_t lastVisibleRank) const {
  // Ranks count downwards on the page: with own rank 57 the pinned row shows while the last
  // visible row is 20 and goes once row 57 is reached.
  return view_.own.has_value() && !view_.rows.empty() && lastVisibleRank < view_.userRank;
}

std::string LeaderboardViewController::RowLeague(const LeaderboardItem& item) const {
  if (view_.tab == LeaderboardTab::League) return league_;
  return PlayerStatsManager::Instance().GetRankforLevel(item.userlevel);
}

void LeaderboardViewController::OnLeaderboardLoaded(const std::string& name, const std::vector<LeaderboardItem>& items) {
  if (name != TabStatistic(view_.tab)) return;  // a tab left before its list came
  view_.lastWeekEnabled = true;
  view_.rows = items;
  // An empty board ends loading here. With rows, loading stays on until
  // OnUserRankLoadedForLeaderboard brings the player's own entry.
  if (items.empty()) {
    view_.loading = false;
    view_.own.reset();
  }
  Update();
}

void LeaderboardViewController::OnUserRankLoadedForLeaderboard(const std::string& name, const LeaderboardItem& item) {
  if (name != TabStatistic(view_.tab) || view_.lastWeekVisible) return;
  view_.loading = false;
  // Relies on the rows having arrived first: with none there is nothing to pin against, so the own
  // row is dropped.
  if (view_.rows.empty()) {
    view_.own.reset();
    return;
  }
  view_.own = item;
  view_.ownId = item.id;
  view_.userRank = item.rank;
}

void LeaderboardViewController::OnBtnLastWeek() {
  if (hooks_.playSFX) hooks_.playSFX(2);
  view_.lastWeekVisible = true;
  // Starts from a blank panel so ranks from an earlier opening do not show; the names are copied
  // back because the reset clears them. The two league ranks go too, or ShowLeagueRank would
  // compare new values with old ones.
  view_.lastWeek = LastWeekView{};
  view_.lastWeek.countryName = view_.countryName;
  view_.lastWeek.leagueName = view_.leagueName;
  currentLeagueRank_.reset();
  previousLeagueRank_.reset();
  LoginManager& lm = LoginManager::Instance();
  // The week before the current one starts 14 days before the coming reset and its last day is 8
  // days before it: a reset on January 15 gives January 1 to January 7.
  if (lm.nextReset)
    if (auto reset = DateTimeHelper::GetDateFromString(*lm.nextReset))
      view_.lastWeek.weekText = EventDates::MonthDay(*reset - 14 * 86400) + " - " + EventDates::MonthDay(*reset - 8 * 86400);
  // Each weekly reset starts a new version, so last week is the current one minus one. The country
  // board keeps its own version number.
  const int32_t last = lm.currentLeaderboardVersion - 1;
  lm.LoadUserRankOnLeaderboard(COINS_WON, last);
  lm.LoadUserRankOnLeaderboard(CountryStatistic(), lm.currentCountryLeaderboardVersion - 1);
  lm.LoadUserRankOnLeaderboard(previousLeague_ + COINS_WON, last);
  if (previousLeague_ != league_) lm.LoadUserRankOnLeaderboard(LeagueStatistic(), last);
}

void LeaderboardViewController::OnPastEventWeeklyRankLoaded(const std::string& name, const LeaderboardItem& item) {
  const std::string rank = "#" + std::to_string(item.rank);
  if (name == COINS_WON) view_.lastWeek.overallRank = rank;
  // Separate tests rather than an else chain, because one reply can match twice: with an unchanged
  // league the last two names are equal and both ranks are set.
  if (name == CountryStatistic()) {
    view_.lastWeek.countryRank = rank;
    view_.lastWeek.countryName = view_.countryName;
  }
  if (name == LeagueStatistic()) currentLeagueRank_ = item.rank;
  if (name == previousLeague_ + COINS_WON) previousLeagueRank_ = item.rank;
  ShowLeagueRank();
}

void LeaderboardViewController::ShowLeagueRank() {
  if (previousLeague_ == league_) {
    // Same league in both weeks, so one rank is enough and whichever is present is used.
    if (!previousLeagueRank_ && !currentLeagueRank_) return;
    const int32_t r = previousLeagueRank_ ? *previousLeagueRank_ : *currentLeagueRank_;
    view_.lastWeek.leagueRank = "#" + std::to_string(r);
    view_.lastWeek.leagueName = ToUpperAscii(league_);
    return;
  }
  // After a league change the player may stand on both boards, so this waits for both ranks and
  // shows the better, meaning lower, one: 12 in the previous league beats 30 in the current. A tie
  // goes to the current league.
  if (!previousLeagueRank_ || !currentLeagueRank_) return;
  const bool previousBetter = *previousLeagueRank_ < *currentLeagueRank_;
  view_.lastWeek.leagueRank = "#" + std::to_string(previousBetter ? *previousLeagueRank_ : *currentLeagueRank_);
  view_.lastWeek.leagueName = ToUpperAscii(previousBetter ? previousLeague_ : league_);
}

}  // namespace orv
