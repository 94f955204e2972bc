/*
 * Builds the events, leaderboard and news pages and connects them to the rest of the game through
 * hooks. Calls from the pages go out to the overlay, the pager and the audio; calls from the pager
 * come in through Hooks when its page changes. The hooks capture this object, so it must outlive
 * whatever holds them.
 */
#include "game/screens/MenuDataPages.h"

#include <random>

#include "game/account/GameConfig.h"
#include "game/audio/AudioController.h"
#include "game/match/GameManager.h"
#include "game/platform/Analytics.h"
#include "game/screens/UIManager.h"

namespace orv {

MenuDataPages::MenuDataPages(UIManager& ui, GameManager& gm, std::function<int64_t()> nowUtc) : ui_(ui), gm_(gm) {
  EventViewHooks e;
  e.nowUtc = nowUtc;
  e.toast = [this](const std::string& text, float seconds) { ui_.Overlay().Toast(text, seconds); };
  e.playSFX = [](int id) { AudioController::PlayUISFX(id); };
  e.playEvent = [this](const orv::Events& ev, int roomId) { PlayEvent(ev, roomId); };
  e.randomRoom = [] {
    // Static, so the generator is seeded once and shared by later calls; both ends count, giving
    // rooms 1 to 4.
    static std::mt19937 rng{std::random_device{}()};
    return std::uniform_int_distribution<int>(1, 4)(rng);
  };
  e.pageOnScreen = [this] { return ui_.Pager().View().currentPage == MenuPages::EVENTS; };
  e.showNewEventsMarker = [this] { ui_.Pager().SetEventsDot(EventViewController::HasUnviewedEvents()); };
  events_ = std::make_unique<EventViewController>(std::move(e));
  LeaderboardHooks l;
  l.nowUtc = nowUtc;
  l.playSFX = [](int id) { AudioController::PlayUISFX(id); };
  leaderboards_ = std::make_unique<LeaderboardViewController>(std::move(l));
  NewsHooks n;
  n.nowUtc = nowUtc;
  news_ = std::make_unique<NewsDataController>(std::move(n));
  newsHandle_ = news_->OnNewsMessageCountChanged.Subscribe([this](bool unread) { newsUnread_ = unread; });
  viewedHandle_ = GameConfig::Instance().OnEventViewd.Subscribe(
      [this] { ui_.Pager().SetEventsDot(EventViewController::HasUnviewedEvents()); });
  // Requested after subscribing, so that a count change caused by this request reaches
  // newsUnread_.
  news_->RequestNews();
  events_->RequestTournaments();
}

MenuDataPages::~MenuDataPages() {
  // GameConfig outlives this object, and its stored callback would otherwise go on using a
  // destroyed one.
  GameConfig::Instance().OnEventViewd.Unsubscribe(viewedHandle_);
  news_->OnNewsMessageCountChanged.Unsubscribe(newsHandle_);
}

PagerHooks MenuDataPages::Hooks() {
  PagerHooks h;
  h.openCoinsLeaderboard = [this] { leaderboards_->OnPageShown(); };
  h.markEventsViewed = [this] { events_->OnPageShown(); };
  h.forgetEventScroll = [this] {
    events_->ResetGoToPanel();
    events_->StopRequestWhenPanelChanged();
  };
  h.storeOpened = [](bool open) { StoreOpened(open); };
  h.refreshEventsDot = [this] { ui_.Pager().SetEventsDot(EventViewController::HasUnviewedEvents()); };
  return h;
}

void MenuDataPages::Update() {
  events_->Update();
  leaderboards_->Update();
}

void MenuDataPages::PlayEvent(const orv::Events& event, int roomId) {
  // The tournament fields are set before the start call, so they already describe this event when
  // the match is being set up.
  gm_.isTournament = true;
  gm_.TournamentId = event.eventId;
  gm_.tournamentLB = event.leaderboardID;
  ui_.StartTournament(roomId);
}

// The timed event runs while the store page is up.
void MenuDataPages::StoreOpened(bool open) {
  static bool storeOpen = false;
  // Repeated calls with the same state are dropped, so one opening logs one event; a close before
  // any opening does nothing.
  if (open == storeOpen) return;
  // Recorded before the analytics check, so the state stays right even when there is no service.
  storeOpen = open;
  IAnalytics* a = Analytics();
  if (!a) return;
  if (open)
    a->LogEvent(STORE_OPENED, true, {});
  else
    a->EndTimedEvent(STORE_OPENED);
}

}  // namespace orv
