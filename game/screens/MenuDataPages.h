#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "game/screens/EventViewController.h"
#include "game/screens/LeaderboardViewController.h"
#include "game/screens/MultipageController.h"
#include "game/screens/NewsDataController.h"

namespace orv {

class GameManager;
class UIManager;

// The menus' pages that read the backend (events, leaderboards, news), built when the menus open
// online, and the work the pager does for them when its page changes.
class MenuDataPages {
 public:
  static constexpr const char* STORE_OPENED = "StoreOpened";

  // nowUtc: seconds since 1970 UTC (the system clock when unset). The news are asked for at once.
  MenuDataPages(UIManager& ui, GameManager& gm, std::function<int64_t()> nowUtc = {});
  ~MenuDataPages();
  MenuDataPages(const MenuDataPages&) = delete;
  MenuDataPages& operator=(const MenuDataPages&) = delete;

  // What the pager calls on a page change (the store's timed event aside: StoreOpened).
  PagerHooks Hooks();
  // The timed analytics event "StoreOpened" opens with the store page and closes when it goes,
  // online or not; process-wide, as the analytics service is.
  static void StoreOpened(bool open);
  // Per frame: countdowns and the week's time left.
  void Update();

  EventViewController& Events() { return *events_; }
  LeaderboardViewController& Leaderboards() { return *leaderboards_; }
  NewsDataController& News() { return *news_; }
  bool NewsUnread() const { return newsUnread_; }

 private:
  void PlayEvent(const orv::Events& event, int roomId);

  UIManager& ui_;
  GameManager& gm_;
  std::unique_ptr<EventViewController> events_;
  std::unique_ptr<LeaderboardViewController> leaderboards_;
  std::unique_ptr<NewsDataController> news_;
  unsigned long long viewedHandle_ = 0, newsHandle_ = 0;
  bool newsUnread_ = false;
};

}  // namespace orv
