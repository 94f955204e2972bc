// The events, leaderboards and news pages' data paths against a real server: the catalogue at a
// fixed date, entering an event, a board with ties and the player outside the top, last week's
// ranks across a week boundary, news expiry and read marks.
#include <fstream>

#include "LoginFixture.h"
#include "game/account/LoginManager.h"
#include "game/account/PersistentConstants.h"
#include "game/core/DateTimeHelper.h"
#include "game/economy/PlayerStatsManager.h"
#include "game/screens/EventViewController.h"
#include "game/screens/LeaderboardViewController.h"
#include "game/screens/NewsDataController.h"
#include "game/match/GameManager.h"
#include "game/platform/Analytics.h"
#include "game/screens/MenuDataPages.h"
#include "game/screens/UIManager.h"
#include "host/headless/ManualClock.h"
#include "host/net/HeadlessBoot.h"

namespace orv::logintest {
namespace {

int64_t At(const char* text) { return *DateTimeHelper::GetDateFromString(text); }

// The game started and logged in on its own data folder.
struct Game {
  Game(const std::string& dir, const std::string& url) : storage(dir), boot({url, "", std::nullopt, 30.0}) {
    GameConfig::ResetInstance();
    ok = boot.Run(Shipped());
    boot.Settle();
  }
  // Frames until the requests are answered, twice: an answer may send the next request.
  void Settle() {
    boot.Settle();
    boot.Settle();
  }
  HostStorage storage;
  HeadlessBoot boot;
  bool ok = false;
};

class MenuDataTest : public LoginFixture {
 protected:
  // Many players log in from one address here: no login rate limit.
  void SetUp() override {
    LoginFixture::SetUp();
    Restart({});
  }
  void Restart(std::vector<std::string> extra) {
    server_.reset();
    std::vector<std::string> args{"--listen", "127.0.0.1:0", "--data-dir", serverDir_, "--login-rate", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    server_ = std::make_unique<servertest::ServerProcess>(args);
  }
  void Admin(std::vector<std::string> args) {
    args.insert(args.begin(), {"admin", "--data-dir", serverDir_});
    std::string out;
    ASSERT_EQ(servertest::runServerCommand(args, out), 0) << out;
  }
  // Another player with a CoinsWon (and Level) this week.
  void Player(const std::string& device, int coins, int level = 3) {
    const auto login = Api().post("/v1/auth/device", {{"deviceId", device}, {"create", true}});
    ASSERT_EQ(login.status, 200) << login.body;
    const std::string ticket = login.json.value("ticket", "");
    const auto r = Api().post("/v1/me/statistics",
                              {{"updates", {{{"name", "CoinsWon"}, {"value", coins}}, {{"name", "Level"}, {"value", level}}}}},
                              ticket);
    ASSERT_EQ(r.status, 200) << r.body;
  }
  void Coins(const std::string& ticket, int coins, const std::string& statistic = "CoinsWon") {
    ASSERT_EQ(Api().post("/v1/me/statistics", {{"updates", {{{"name", statistic}, {"value", coins}}}}}, ticket).status, 200);
  }
};

constexpr const char* CATALOGUE = R"({
  "winnerBannerURL": "WinnerBanner.png", "winnerBannerId": "b1", "bannerDisplayCount": 2,
  "events": [
    {"eventType": "special", "eventId": "Late", "eventName": "Late", "leaderboardID": "LateTrophies",
     "startTime": "2030-01-03T03:05:00Z", "endTime": "2030-02-01T00:00:00Z", "winnerPrize": 12500},
    {"eventType": "automatic", "eventId": "Weekly", "eventName": "Weekly", "leaderboardID": "WeeklyTrophies",
     "startTime": "2029-01-01T00:00:00Z", "endTime": "2029-01-08T00:00:00Z"},
    {"eventType": "special", "eventId": "Open", "eventName": "Open", "leaderboardID": "OpenTrophies",
     "startTime": "2029-12-01T00:00:00Z", "endTime": "2099-01-01T00:00:00Z", "winnerPrize": 100000, "runnerUpPrize": 50000},
    {"eventType": "special", "eventId": "Gone", "eventName": "Gone", "leaderboardID": "GoneTrophies",
     "startTime": "2029-11-01T00:00:00Z", "endTime": "2029-11-08T00:00:00Z", "winnerPrize": 3000, "runnerUpPrize": 2000}
  ]})";

TEST_F(MenuDataTest, TheCatalogueAtAFixedDateGivesCurrentAndPastEventsAndEnteringTagsThePlayer) {
  const std::string file = serverDir_ + "/events.json";
  std::ofstream(file) << CATALOGUE;
  Admin({"content", "put", "Events_v3.json", file});
  Game g(GameDir(), Url());
  ASSERT_TRUE(g.ok) << g.boot.Reason();
  const int64_t now = At("2030-01-01T00:00:00Z");
  EventViewHooks hooks;
  hooks.nowUtc = [now] { return now; };
  std::vector<std::pair<std::string, int>> played;
  hooks.playEvent = [&](const Events& e, int room) { played.emplace_back(e.eventId, room); };
  hooks.randomRoom = [] { return 3; };
  EventViewController page(hooks);
  page.RequestTournaments();
  EXPECT_TRUE(page.View().loading);
  g.Settle();
  const auto& v = page.View();
  ASSERT_FALSE(v.loading);
  // Start order; the recurring event stays current after its end, the ended one-off does not.
  ASSERT_EQ(v.cards.size(), 3u);
  EXPECT_EQ(v.cards[0].event.eventId, "Weekly");
  EXPECT_EQ(v.cards[1].event.eventId, "Open");
  EXPECT_EQ(v.cards[2].event.eventId, "Late");
  EXPECT_EQ(v.key, 1u);  // none entered: the middle card
  EXPECT_EQ(v.cards[2].countdown, "Starts In 2d 3h 5m");
  EXPECT_EQ(v.cards[2].button, EventButtonState::Enter);
  EXPECT_EQ(v.cards[2].prizes[0], "12,500");
  EXPECT_EQ(v.cards[1].dateLine, "DECEMBER 01,2029 - JANUARY 01,2099");
  EXPECT_TRUE(EventViewController::HasUnviewedEvents());
  page.OnPageShown();
  EXPECT_FALSE(EventViewController::HasUnviewedEvents());

  // Entering: the server tags the player, then the card waits (not started) or plays (started).
  page.OnBtnEnter(2);
  page.OnBtnEnter(1);
  g.Settle();
  page.Update();
  EXPECT_EQ(v.cards[2].button, EventButtonState::Waiting);
  EXPECT_EQ(v.cards[2].waitingText, "Waiting for event to start in 2d 3h 5m");
  EXPECT_EQ(v.cards[1].button, EventButtonState::Play);
  EXPECT_EQ(PersistentManager::GetString("Open"), "enteredTournament");
  EXPECT_EQ(Api().get("/v1/tournaments/Open", g.boot.Ticket()).json.value("memberCount", -1), 1);
  // The entered event ending soonest comes first.
  page.DecideScrollTo();
  EXPECT_EQ(v.key, 2u);

  // Offline the play button only says so; online the match is flagged for the event.
  GameConfig::Instance().isInternetConnected = false;
  page.PlayThisEvent(1);
  EXPECT_TRUE(played.empty());
  GameConfig::Instance().isInternetConnected = true;
  page.PlayThisEvent(1);
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0], (std::pair<std::string, int>{"Open", 3}));

  // Past events: listed once however often opened, with their top two.
  page.OnBtnPastEvents();
  page.OnBtnDisablePast();
  page.OnBtnPastEvents();
  g.Settle();
  ASSERT_EQ(v.past.size(), 1u);
  EXPECT_EQ(v.past[0].event.eventId, "Gone");
  EXPECT_EQ(v.past[0].first, "1.3,000");
  EXPECT_EQ(v.past[0].second, "2.2,000");

  // The winner banner (bannerDisplayCount 2) for a player who chose a name: two visits, then no more.
  struct AnyPicture final : IPictureDecoder {
    bool Decode(std::string_view, Picture& out) override {
      out.width = out.height = 1;
      out.rgba.assign(4, 255);
      return true;
    }
  } decoder;
  SetPictureDecoder(&decoder);
  PersistentManager::SaveString(PersistentConstants::ManualUserName, "Me");
  std::vector<bool> shown;
  for (int visit = 0; visit < 3; ++visit) {
    page.OnBtnCloseBanner();
    page.RequestTournaments();
    g.Settle();
    shown.push_back(v.bannerVisible);
  }
  SetPictureDecoder(nullptr);
  EXPECT_EQ(shown, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(PersistentManager::GetInt("com.vantorel.bannerCountb1"), 2);
}

TEST_F(MenuDataTest, TheBoardHasTiesAndPinsThePlayerRankedOutsideTheTop) {
  const std::string dir = GameDir();
  Game g(dir, Url());
  ASSERT_TRUE(g.ok) << g.boot.Reason();
  // 101 players above the game's player, two of them tied at the top.
  Player("tie-a", 5000, 40);
  Player("tie-b", 5000, 12);
  for (int i = 0; i < 99; ++i) Player("p" + std::to_string(i), 1000 + i);
  Coins(g.boot.Ticket(), 10);
  LeaderboardViewController page;
  page.OnPageShown();
  g.Settle();
  const auto& v = page.View();
  ASSERT_EQ(v.rows.size(), 100u);
  EXPECT_EQ(v.rows[0].rank, 1);
  EXPECT_EQ(v.rows[1].rank, 1);
  EXPECT_EQ(v.rows[2].rank, 3);
  EXPECT_EQ(v.rows[0].value, 5000);
  EXPECT_EQ(v.rows[0].userlevel + v.rows[1].userlevel, 52);  // tied rows come in id order
  ASSERT_TRUE(v.own.has_value());
  EXPECT_EQ(v.own->rank, 102);
  EXPECT_EQ(v.own->id, SocialParameters::BackendId);
  EXPECT_TRUE(page.PinnedVisible(v.rows.back().rank));
  EXPECT_FALSE(v.weekText.empty());
  EXPECT_EQ(v.weekText.rfind("Current week ends in ", 0), 0u) << v.weekText;
  // A player without a location: the country texts read UNKNOWN.
  EXPECT_EQ(v.countryName, "UNKNOWN");
}

TEST_F(MenuDataTest, LastWeeksPanelReadsTheWeekBeforeAcrossTheBoundary) {
  const std::string dir = GameDir();
  // A week ago on the server's clock: the game's player wins 300, another 900.
  Restart({"--clock-offset", "-604800"});
  { Game g(dir, Url()); ASSERT_TRUE(g.ok) << g.boot.Reason(); }
  Player("rival", 900);
  const std::string ticket = TicketOf(dir);
  Coins(ticket, 300);
  // A player of the first league: the league before it is the same league, read once.
  Coins(ticket, 300, PlayerStatsManager::Instance().CurrentRank() + "CoinsWon");
  Restart({});
  Game g(dir, Url());
  ASSERT_TRUE(g.ok) << g.boot.Reason();
  Coins(g.boot.Ticket(), 7);
  LeaderboardViewController page;
  page.OnPageShown();
  g.Settle();
  const auto& v = page.View();
  // This week holds only this week's coins.
  ASSERT_EQ(v.rows.size(), 1u);
  EXPECT_EQ(v.rows[0].value, 7);
  page.OnBtnLastWeek();
  g.Settle();
  EXPECT_EQ(v.lastWeek.overallRank, "#2");
  EXPECT_EQ(v.lastWeek.leagueRank, "#1");
  EXPECT_EQ(v.lastWeek.leagueName, v.leagueName);
  EXPECT_FALSE(v.leagueName.empty());
  EXPECT_FALSE(v.lastWeek.weekText.empty());
  // The pinned row is still this week's.
  ASSERT_TRUE(v.own.has_value());
  EXPECT_EQ(v.own->value, 7);
}

TEST_F(MenuDataTest, NewsExpireAndReadMarksReachTheBackend) {
  auto news = [&](const char* id, const char* at, const std::string& body) {
    Admin({"news", "add", "--id", id, "--title", id, "--at", at, "--body", body});
  };
  news("three-days", "2029-12-31T08:00:00Z", R"({"validDays": 3, "expiryDate": "2099-01-01T00:00:00Z", "body": "Short body"})");
  news("thirty-h", "2029-12-31T09:00:00Z", R"({"validDays": 30, "expiryDate": "2030-01-02T06:00:00Z", "body": "x"})");
  news("fifty-h", "2029-12-31T10:00:00Z", R"({"validDays": 30, "expiryDate": "2030-01-03T02:00:00Z", "body": "y"})");
  news("ending", "2029-12-30T10:00:00Z", R"({"validDays": 30, "expiryDate": "2030-01-01T20:00:00Z", "body": "z"})");
  const std::string dir = GameDir();
  Game g(dir, Url());
  ASSERT_TRUE(g.ok) << g.boot.Reason();
  int64_t now = At("2030-01-01T00:00:00Z");
  NewsHooks hooks;
  hooks.nowUtc = [&now] { return now; };
  NewsDataController popup(hooks);
  std::vector<bool> counts;
  popup.OnNewsMessageCountChanged.Subscribe([&](bool unread) { counts.push_back(unread); });
  popup.RequestNews();
  g.Settle();
  const auto& v = popup.View();
  ASSERT_TRUE(v.fetched);
  // "ending" has less than a day left.
  // The server's welcome item was published at the real time, before these.
  std::vector<std::string> ids;
  for (const auto& r : v.rows) ids.push_back(r.item.NewsId);
  ASSERT_EQ(ids.size(), 4u);
  EXPECT_EQ(ids[0], "welcome");
  // One day (31 Dec): the item ending first on top.
  EXPECT_EQ(ids[1], "thirty-h");
  EXPECT_EQ(ids[2], "fifty-h");
  EXPECT_EQ(ids[3], "three-days");
  EXPECT_EQ(v.rows[1].expires, "Expires in 30h");
  EXPECT_EQ(v.rows[2].expires, "Expires in 2d");
  EXPECT_EQ(v.rows[3].preview, "Short body...");
  EXPECT_EQ(v.rows[3].date, "31.12.2029");
  const int unread = v.unreadCount;
  EXPECT_EQ(unread, 4);
  EXPECT_EQ(counts.back(), true);

  popup.Open();
  popup.InitNewsViewPort(1);
  EXPECT_EQ(v.unreadCount, unread - 1);
  ASSERT_TRUE(v.viewer.has_value());
  EXPECT_EQ(v.viewer->item.NewsId, "thirty-h");
  popup.Close();
  popup.IsUnreadSelected(false);
  ASSERT_EQ(v.rows.size(), 1u);
  EXPECT_EQ(v.rows[0].item.NewsId, "thirty-h");
  g.Settle();
  std::string out;
  ASSERT_EQ(servertest::runServerCommand({"admin", "--data-dir", serverDir_, "player", "data", SocialParameters::BackendId}, out), 0);
  EXPECT_NE(out.find("\"ReadNews\""), std::string::npos) << out;
  EXPECT_NE(out.find("three-daysNewsInitialDate"), std::string::npos) << out;

  // Two days and a second after the first sighting, validDays 3 leaves less than a day.
  now += 2 * 86400 + 1;
  popup.RequestNews();
  g.Settle();
  ids.clear();
  for (const auto& r : v.rows) ids.push_back(r.item.NewsId);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "three-days"), 0);
}

// The pager's page-change work on the menus of a logged-in game: page 0 reads the coins board,
// page 3 marks every event viewed (the tab's dot goes), and an event's play button flags the
// match as an event match that charges no fee.
TEST_F(MenuDataTest, ThePagerReadsTheBoardMarksEventsViewedAndPlaysEventMatchesForFree) {
  Game g(GameDir(), Url());
  ASSERT_TRUE(g.ok) << g.boot.Reason();
  Player("rival", 400);
  ManualClock clock;
  Scheduler scheduler(clock);
  SceneFlow scenes;
  GameManager& gm = *GameManager::Instance();
  UIHooks hooks;
  hooks.synced = [] { return true; };
  UIManager ui(scheduler, scenes, gm, nullptr, nullptr, nullptr, nullptr, hooks);
  PersistentManager::SetInt(PersistentConstants::TutorialComplete, 1);
  ui.OpenMenus();
  ASSERT_NE(ui.MenuData(), nullptr);
  g.Settle();
  EXPECT_TRUE(ui.Pager().View().eventsDotVisible);
  ui.Pager().OnBtnPage(MenuPages::LEADERBOARDS);
  g.Settle();
  const auto& board = ui.MenuData()->Leaderboards().View();
  ASSERT_EQ(board.rows.size(), 1u);
  EXPECT_EQ(board.rows[0].value, 400);
  ui.Pager().OnBtnPage(MenuPages::EVENTS);
  EXPECT_FALSE(ui.Pager().View().eventsDotVisible);
  EXPECT_FALSE(EventViewController::HasUnviewedEvents());
  EXPECT_FALSE(PersistentManager::GetString(PersistentConstants::ViewedEvents).empty());
  ui.Pager().OnBtnPage(MenuPages::ROOMS);
  EXPECT_FALSE(ui.Pager().View().eventsDotVisible);

  // The store page's time is one timed analytics event, opened and closed once.
  struct Recorded final : IAnalytics {
    std::vector<std::string> calls;
    void LogEvent(const std::string& name, bool timed, const AnalyticsParameters&) override {
      calls.push_back(name + (timed ? " timed" : ""));
    }
    void EndTimedEvent(const std::string& name) override { calls.push_back("end " + name); }
  } analytics;
  SetAnalytics(&analytics);
  ui.Pager().OnBtnPage(MenuPages::STORE);
  ui.Pager().OnBtnPage(MenuPages::ROOMS);
  ui.Pager().OnBtnPage(MenuPages::EVENTS);
  SetAnalytics(nullptr);
  EXPECT_EQ(analytics.calls, (std::vector<std::string>{"StoreOpened timed", "end StoreOpened"}));

  // The shipped default catalogue: "GrandOpening" runs until 2099.
  EventViewController& events = ui.MenuData()->Events();
  size_t grand = events.View().cards.size();
  for (size_t i = 0; i < events.View().cards.size(); ++i)
    if (events.View().cards[i].event.eventId == "GrandOpening") grand = i;
  ASSERT_LT(grand, events.View().cards.size());
  PersistentManager::SaveString("GrandOpening", PersistentConstants::EnteredTournament);
  events.Update();
  const int32_t chips = InventoryManagementSystem::Instance().Chips();
  events.PlayThisEvent(grand);
  EXPECT_TRUE(gm.isTournament);
  EXPECT_EQ(gm.TournamentId, "GrandOpening");
  EXPECT_EQ(gm.tournamentLB, "GrandOpeningTrophies");
  EXPECT_EQ(gm.GameMode, GameModes::PlayOnline);
  EXPECT_GE(gm.currenRoomId, 1);
  EXPECT_LE(gm.currenRoomId, 4);
  EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), chips);
  gm.isTournament = false;
}

}  // namespace
}  // namespace orv::logintest
