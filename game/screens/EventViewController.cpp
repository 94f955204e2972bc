/*
 * Runs the events page from the catalogue download to its cards, leaderboards and buttons.
 * RequestTournaments fetches the catalogue's address and then its text; Done loads it, and Init
 * builds the cards and registers a listener for each leaderboard. OnBoard and OnOwn fill the cards
 * as replies arrive. LoginManager is given plain pointers to the listeners, so they are
 * unregistered before they are freed. Update has to be called repeatedly, because countdowns,
 * button states and new entries reach the cards only through it.
 */
#include "game/screens/EventViewController.h"

#include <algorithm>
#include <chrono>

#include "game/account/GameConfig.h"
#include "game/account/LoginManager.h"
#include "game/account/PersistentConstants.h"
#include "game/account/PersistentManager.h"
#include "game/account/VantorelRequest.h"
#include "game/core/DateTimeHelper.h"
#include "game/events/EventCatalogue.h"
#include "game/events/EventDates.h"
#include "game/platform/Analytics.h"
#include "game/screens/TextFormat.h"

namespace orv {

using K = PersistentConstants;

// One statistic's listener for the page: LoginManager keeps one per name.
struct EventViewController::BoardListener final : LeaderboardListener {
  EventViewController* owner = nullptr;
  std::string name;
  void OnLeaderboardLoaded(const std::string& n, const std::vector<LeaderboardItem>& items) override {
    owner->OnBoard(n, items);
  }
  void OnUserRankLoadedForLeaderboard(const std::string& n, const LeaderboardItem& item) override { owner->OnOwn(n, item); }
};

namespace {

// Text that does not parse gives the fallback. The page passes 0, so a card with an unreadable
// start time counts as started.
int64_t ParseOr(const std::string& text, int64_t fallback) {
  return DateTimeHelper::GetDateFromString(text).value_or(fallback);
}

// Entry is a stored key named after the event id; its value is not read.
bool Entered(const Events& e) { return PersistentManager::HasKey(e.eventId); }

// The name may since have passed to another listener, and removing it unchecked would cut that one
// off.
void Unlisten(const std::string& name, LeaderboardListener* l) {
  auto& lm = LoginManager::Instance();
  auto it = lm.leaderboardListeners.find(name);
  if (it != lm.leaderboardListeners.end() && it->second == l) lm.RemoveLeaderboardListener(name);
}

}  // namespace

EventViewController::EventViewController(EventViewHooks hooks) : hooks_(std::move(hooks)) {}

EventViewController::~EventViewController() {
  StopRequestWhenPanelChanged();
  ClearCards();
  ClearPast();
}

int64_t EventViewController::Now() const {
  if (hooks_.nowUtc) return hooks_.nowUtc();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Stops at the first current event not yet viewed; with no current events the answer is false.
bool EventViewController::HasUnviewedEvents() {
  const GameConfig& c = GameConfig::Instance();
  for (const auto& id : c.currentEvents)
    if (std::find(c.viewdEvents.begin(), c.viewdEvents.end(), id) == c.viewdEvents.end()) return true;
  return false;
}

void EventViewController::ClearCards() {
  // Unregistering comes first, since clearing the list frees the listeners.
  for (auto& l : listeners_) Unlisten(l->name, l.get());
  listeners_.clear();
  view_.cards.clear();
  // The open leaderboard is a card index, so it cannot outlive the cards.
  view_.leaderboardCard = -1;
  view_.panelDecided = false;
  view_.key = 0;
}

void EventViewController::ClearPast() {
  for (auto& l : pastListeners_) Unlisten(l->name, l.get());
  pastListeners_.clear();
  view_.past.clear();
}

void EventViewController::RequestTournaments() {
  ClearCards();
  view_.loading = true;
  StopRequestWhenPanelChanged();
  // Both callbacks capture this and may run after the page is gone, so they check the weak pointer
  // before touching a member.
  std::weak_ptr<int> alive = alive_;
  LoginManager::Instance().GetFileUrl(CATALOGUE, [this, alive](const std::string& url) {
    if (alive.expired()) return;
    VantorelRequest* r = VantorelRequest::Current();
    if (!r) return;
    download_ = r->LoadURLContent(url, [this, alive](const std::string& text) {
      if (alive.expired()) return;
      // Zero means no download is running, so a later stop does not act on a finished request.
      download_ = 0;
      Done(text);
    });
  });
}

void EventViewController::StopRequestWhenPanelChanged() {
  if (download_ == 0) return;
  if (VantorelRequest* r = VantorelRequest::Current()) r->Stop(download_);
  download_ = 0;
}

void EventViewController::Done(const std::string& text) {
  view_.loading = false;
  GameConfig& config = GameConfig::Instance();
  LoadEventCatalogue(config, text);
  // Without the pageOnScreen hook the page is not known to be hidden, and no marker is shown.
  if (hooks_.pageOnScreen && !hooks_.pageOnScreen() && hooks_.showNewEventsMarker) hooks_.showNewEventsMarker();
  // The order matters: Init resets the key and builds the cards, DecideScrollTo picks a key among
  // them, and only then is it copied as the scroll target. Raising the serial marks a new scroll
  // even when the index is unchanged.
  Init();
  DecideScrollTo();
  scrollTarget_ = view_.key;
  ++scrollSerial_;
  OfferBanner();
}

void EventViewController::Init() {
  ClearCards();
  ClearPast();
  view_.pastVisible = false;
  auto catalogue = GameConfig::Instance().eventData;
  if (!catalogue) return;
  const int64_t now = Now();
  bool allEntered = true;
  for (const Events& e : catalogue->GetCurrentEvents(now)) {
    EventCardView card;
    card.event = e;
    card.startUtc = ParseOr(e.startTime, 0);
    card.endUtc = ParseOr(e.endTime, 0);
    // A recurring event runs again for as long as it did at first, until its board says when the
    // current run ends.
    if (e.IsAutomatic() && card.endUtc > card.startUtc && card.endUtc < now) {
      const int64_t period = card.endUtc - card.startUtc;
      // Whole periods are skipped. With start 100, end 200 and now 450, the period is 100 and runs
      // is 3, giving a run from 400 to 500. The check that the end is after the start keeps the
      // period above zero.
      const int64_t runs = (now - card.startUtc) / period;
      card.startUtc += runs * period;
      card.endUtc = card.startUtc + period;
    }
    card.dateLine = EventDates::DateLine(card.startUtc, card.endUtc);
    card.prizes[0] = FormatThousands(e.winnerPrize);
    card.prizes[1] = FormatThousands(e.runnerUpPrize);
    card.prizes[2] = FormatThousands(e.secondRunnerUpPrize);
    card.entered = Entered(e);
    allEntered = allEntered && card.entered;
    view_.cards.push_back(std::move(card));
    // An event without a leaderboard id gets no listener, and its board is not requested.
    if (!e.leaderboardID.empty()) {
      auto l = std::make_unique<BoardListener>();
      l->owner = this;
      l->name = e.leaderboardID;
      LoginManager::Instance().AddLeaderboardListener(l->name, l.get());
      // Moving the owner into the list leaves the listener at the same address, so the registered
      // pointer stays valid.
      listeners_.push_back(std::move(l));
    }
  }
  Update();
  // With no current events allEntered is still true.
  if (hooks_.setupReminders) hooks_.setupReminders(allEntered);
  // Boards are requested once all cards and listeners exist, so even an immediate reply finds its
  // card.
  for (const auto& l : listeners_) LoginManager::Instance().LoadLeaderboard(l->name, 100);
}

// Picks the entered card that ends soonest, the later one on a tie. If card 0 is not entered and
// cards 1 and 2 are, ending at 500 and 300, the key moves to 1 and then to 2. With none entered it
// is the middle card, index 1 of three; with no cards it is 0, which is not a valid index.
void EventViewController::DecideScrollTo() {
  size_t key = 0;
  bool any = false;
  for (size_t i = 0; i < view_.cards.size(); ++i) {
    if (!view_.cards[i].entered) continue;
    const EventCardView& k = view_.cards[key];
    if (!k.entered || k.endUtc >= view_.cards[i].endUtc) key = i;
    any = true;
  }
  view_.key = any ? key : view_.cards.size() / 2;
  view_.panelDecided = true;
}

void EventViewController::OnPageShown() {
  GameConfig::Instance().ViewAllCurrentEvent();
  // The decided card is targeted again at each showing, wherever the page was scrolled before.
  scrollTarget_ = view_.key;
  ++scrollSerial_;
}

void EventViewController::Update() {
  const int64_t now = Now();
  for (auto& c : view_.cards) {
    // Read from the store again, so an entry confirmed since the last call changes the button now.
    c.entered = Entered(c.event);
    const bool started = now >= c.startUtc;
    // A card not entered offers Enter before and after the start; Waiting and Play both need an
    // entry.
    c.button = !started ? (c.entered ? EventButtonState::Waiting : EventButtonState::Enter)
                        : (c.entered ? EventButtonState::Play : EventButtonState::Enter);
    if (!started) {
      const std::string span = EventDates::Span(c.startUtc - now);
      c.countdown = "Starts In " + span;
      c.waitingText = "Waiting for event to start in " + span;
    } else {
      c.countdown = "Ends In " + EventDates::Span(c.endUtc - now);
      c.waitingText.clear();
    }
  }
}

void EventViewController::OnBtnEnter(size_t i) {
  if (i >= view_.cards.size() || view_.cards[i].entered) return;
  if (hooks_.playSFX) hooks_.playSFX(2);
  const std::string id = view_.cards[i].event.eventId;
  if (hooks_.toast) hooks_.toast("THANK YOU FOR ENTERING EVENT", 1.0f);
  LoginManager& lm = LoginManager::Instance();
  lm.UpdatePlayerDataString({{id, ENTERED_WITHOUT_IAP}});
  // The card changes only after this callback stores the key and Update reads it. The callback
  // captures just the id, so it can run after the page is gone.
  lm.EnterTournament(id, [id] { PersistentManager::SaveString(id, K::EnteredTournament); });
}

void EventViewController::PlayThisEvent(size_t i) {
  if (i >= view_.cards.size()) return;
  if (hooks_.playSFX) hooks_.playSFX(2);
  if (!GameConfig::Instance().isInternetConnected) {
    if (hooks_.toast) hooks_.toast("CONNECT TO INTERNET FIRST!!!", 2.0f);
    return;
  }
  const Events e = view_.cards[i].event;  // the hook may rebuild the page
  // Rooms are kept within 1 to 4: a hook returning 7 gives 4, and without a hook the room is 1.
  const int room = hooks_.randomRoom ? std::clamp(hooks_.randomRoom(), 1, 4) : 1;
  if (hooks_.playEvent) hooks_.playEvent(e, room);
  LogAnalyticsEvent("EnteredTournamentRoom", {{"eventName", e.eventName}, {"eventID", e.eventId}, {"eventType", e.eventType}});
}

void EventViewController::OnBtnLeaderboard(size_t i) {
  if (i >= view_.cards.size()) return;
  if (hooks_.playSFX) hooks_.playSFX(2);
  // Set before the request, because OnBoard compares this index to decide whether a reply ends the
  // loading state.
  view_.leaderboardCard = static_cast<int>(i);
  view_.leaderboardLoading = true;
  if (!view_.cards[i].event.leaderboardID.empty())
    LoginManager::Instance().LoadLeaderboard(view_.cards[i].event.leaderboardID, 100);
}

void EventViewController::OnBtnTournamentBack() { view_.leaderboardCard = -1; }

void EventViewController::OnBoard(const std::string& name, const std::vector<LeaderboardItem>& items) {
  const auto& lm = LoginManager::Instance();
  // The loop does not stop at a match, so events sharing a leaderboard are all filled.
  for (auto& c : view_.cards) {
    if (c.event.leaderboardID != name) continue;
    c.board = items;
    // For a recurring event the board's reset time replaces the computed end, provided it parses
    // and is still ahead. The countdown follows at the next Update.
    if (c.event.IsAutomatic() && lm.nextReset)
      if (auto reset = DateTimeHelper::GetDateFromString(*lm.nextReset); reset && *reset > Now()) c.endUtc = *reset;
    if (view_.leaderboardCard >= 0 && &view_.cards[static_cast<size_t>(view_.leaderboardCard)] == &c)
      view_.leaderboardLoading = false;
  }
  // Past boards are named by event id plus "GamesWon". OnBtnPastEvents registers the same name, so
  // the two must change together, along with OnOwn.
  for (auto& p : view_.past)
    if (p.event.eventId + "GamesWon" == name) p.rows = items;
}

void EventViewController::OnOwn(const std::string& name, const LeaderboardItem& item) {
  for (auto& c : view_.cards) {
    if (c.event.leaderboardID != name) continue;
    c.own = item;
    c.trophies = FormatThousands(item.value);
  }
  for (auto& p : view_.past)
    if (p.event.eventId + "GamesWon" == name) p.ownResult = FormatThousands(item.value);
}

void EventViewController::OnBtnPastEvents() {
  if (hooks_.playSFX) hooks_.playSFX(2);
  view_.pastVisible = true;
  // A filled list is kept and shown again until Init clears it; an empty one is built anew at each
  // press.
  if (!view_.past.empty()) return;
  auto catalogue = GameConfig::Instance().eventData;
  if (!catalogue) return;
  for (const Events& e : catalogue->GetPastEvents(Now())) {
    PastEventCardView p;
    p.event = e;
    p.dateLine = EventDates::DateLine(ParseOr(e.startTime, 0), ParseOr(e.endTime, 0));
    p.first = "1." + FormatThousands(e.winnerPrize);
    p.second = "2." + FormatThousands(e.runnerUpPrize);
    view_.past.push_back(std::move(p));
    auto l = std::make_unique<BoardListener>();
    l->owner = this;
    l->name = e.eventId + "GamesWon";
    LoginManager::Instance().AddLeaderboardListener(l->name, l.get());
    pastListeners_.push_back(std::move(l));
  }
  // Requested after the loop, so a reply finds its past card already in place.
  for (const auto& l : pastListeners_) LoginManager::Instance().LoadLeaderboard(l->name, 2);
}

void EventViewController::OfferBanner() {
  auto catalogue = GameConfig::Instance().eventData;
  if (!catalogue || catalogue->Data().winnerBannerURL.empty()) return;
  // Copied because the callback may run after another catalogue has been loaded.
  const EventData data = catalogue->Data();
  std::weak_ptr<int> alive = alive_;
  LoginManager::Instance().GetFileUrl(data.winnerBannerURL, [this, alive, data](const std::string& url) {
    // These conditions are tested when the address arrives, not when it was requested, so they
    // reflect the player's state at that moment.
    if (alive.expired() || !PersistentManager::HasKey(K::ManualUserName)) return;
    // The count is kept per banner id, so a new banner starts from 0. With a display count of 3 it
    // is offered at counts 0, 1 and 2 and refused at 3.
    const std::string counter = std::string(K::BannerCount) + data.winnerBannerId;
    if (PersistentManager::GetInt(counter, 0) >= data.bannerDisplayCount) return;
    if (hooks_.voicePromptOpen && hooks_.voicePromptOpen()) return;
    VantorelRequest* r = VantorelRequest::Current();
    if (!r) return;
    r->LoadTexture(url, [this, alive, counter](const Picture& p) {
      if (alive.expired()) return;
      view_.banner = p;
      view_.bannerVisible = true;
      // Counted only where the picture is put on view, so an offer turned down earlier uses up no
      // showing.
      PersistentManager::IncrementByCount(counter, 1);
    });
  });
}

}  // namespace orv
