#pragma once
#include <cstddef>

namespace orv::app {

// What the events, leaderboards and news pages remember between frames.
struct DataPagesState {
  size_t firstCard = 0;                   // the events page's first card on screen
  unsigned snappedSerial = 0;             // the page's scroll request last snapped to
  int boardCard = -1;                     // the event board open, for its opening animation
  float boardOpenedAt = 0.0f;
  size_t boardFirst = 0;                  // first row shown of the open board
  size_t leaderboardFirst = 0;            // first row shown of the leaderboards page
  int leaderboardTab = -1;                // the tab whose rows are shown, to reset the scroll
  float pastOpenedAt = 0.0f, lastWeekOpenedAt = 0.0f, rulesOpenedAt = 0.0f, bannerOpenedAt = 0.0f;
  bool pastWasOpen = false, lastWeekWasOpen = false, rulesWasOpen = false, bannerWasOpen = false;
  bool newsOpen = false;
  float newsOpenedAt = 0.0f;
  size_t newsFirst = 0;
};

}  // namespace orv::app
