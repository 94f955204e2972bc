#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/account/LoginTypes.h"
#include "game/events/EventsManager.h"
#include "game/platform/Picture.h"

namespace orv {

enum class EventButtonState { Enter, Waiting, Play };

// One card of the events page as the window draws it.
struct EventCardView {
  Events event;
  int64_t startUtc = 0, endUtc = 0;  // a recurring event's end follows its board's next reset
  std::string dateLine;              // "JANUARY 01,2024 - JANUARY 08,2024"
  std::string countdown;             // "Starts In 2d 3h 5m" / "Ends In ..."
  std::string waitingText;           // on the entered-and-waiting button
  std::string prizes[3];             // ranks 1..3 with thousands separators
  std::string trophies;              // the player's value on the event's board; empty before it is read
  EventButtonState button = EventButtonState::Enter;
  bool entered = false;
  std::vector<LeaderboardItem> board;  // the event's top 100
  std::optional<LeaderboardItem> own;
};

// A past event with its top two.
struct PastEventCardView {
  Events event;
  std::string dateLine, first, second;  // "1." + winner prize, "2." + runner-up prize
  std::vector<LeaderboardItem> rows;
  std::string ownResult;                // the player's value, once read
};

struct EventsPageView {
  bool loading = false;
  std::vector<EventCardView> cards;  // the current events in start order
  size_t key = 0;                    // the card to show first
  bool panelDecided = false;
  bool pastVisible = false;
  std::vector<PastEventCardView> past;
  int leaderboardCard = -1;          // the card whose leaderboard panel is open; -1 none
  bool leaderboardLoading = false;
  bool rulesVisible = false;
  bool bannerVisible = false;
  Picture banner;
};

// What the events page asks of the rest of the game; every hook is optional.
struct EventViewHooks {
  std::function<int64_t()> nowUtc;  // seconds since 1970 UTC; the system clock when unset
  std::function<void(const std::string& text, float seconds)> toast;
  std::function<void(int id)> playSFX;
  // The match to come is an event match in room roomId: flag it and open matchmaking.
  std::function<void(const Events& event, int roomId)> playEvent;
  std::function<int()> randomRoom;  // 1..4
  std::function<bool()> pageOnScreen;
  std::function<void()> showNewEventsMarker;
  std::function<bool()> voicePromptOpen;
  // The weekly reminders' texts depend on whether every listed event is entered.
  std::function<void(bool allEntered)> setupReminders;
};

// The events page: the catalogue downloaded from the backend's content files, one card per current
// event, entering (the backend tags the player), playing (an event match through matchmaking), the
// event's board on its card, the past events with their top two, and the winner banner.
class EventViewController {
 public:
  static constexpr const char* CATALOGUE = "Events_v3.json";
  static constexpr const char* ENTERED_WITHOUT_IAP = "enteredwithoutiap";

  explicit EventViewController(EventViewHooks hooks = {});
  ~EventViewController();
  EventViewController(const EventViewController&) = delete;
  EventViewController& operator=(const EventViewController&) = delete;

  // Downloads a fresh catalogue (the previous one stays until it has arrived).
  void RequestTournaments();
  // A catalogue text arrived: the page is rebuilt from it.
  void Done(const std::string& text);
  // Builds the cards of the current events of the catalogue now in the configuration.
  void Init();
  void DecideScrollTo();
  // The player left the page: a running download stops.
  void StopRequestWhenPanelChanged();
  // The pager moved away: the page forgets where to scroll.
  void ResetGoToPanel() { scrollTarget_.reset(); }
  // The pager came here: every event viewed, and the card to scroll to.
  void OnPageShown();
  std::optional<size_t> ScrollTarget() const { return scrollTarget_; }
  // Counts the times the page asked to scroll (each arrival on the page, each fresh catalogue).
  unsigned ScrollSerial() const { return scrollSerial_; }
  // Per frame: button states and countdowns.
  void Update();

  void OnBtnEnter(size_t card);
  void PlayThisEvent(size_t card);
  void OnBtnLeaderboard(size_t card);
  void OnBtnTournamentBack();
  void OnBtnQuestionMark() { view_.rulesVisible = true; }
  void OnBtnCloseRules() { view_.rulesVisible = false; }
  void OnBtnPastEvents();
  void OnBtnDisablePast() { view_.pastVisible = false; }
  void OnBtnCloseBanner() { view_.bannerVisible = false; }

  const EventsPageView& View() const { return view_; }
  // Whether the events tab needs its dot: a catalogue id not viewed yet.
  static bool HasUnviewedEvents();

 private:
  struct BoardListener;
  int64_t Now() const;
  void ClearCards();
  void ClearPast();
  void OfferBanner();
  void OnBoard(const std::string& name, const std::vector<LeaderboardItem>& items);
  void OnOwn(const std::string& name, const LeaderboardItem& item);

  EventViewHooks hooks_;
  EventsPageView view_;
  std::optional<size_t> scrollTarget_;
  unsigned scrollSerial_ = 0;
  std::vector<std::unique_ptr<BoardListener>> listeners_;
  std::vector<std::unique_ptr<BoardListener>> pastListeners_;
  unsigned long long download_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // callbacks check it after the page is gone
};

}  // namespace orv
