#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/economy/RoomData.h"
#include "game/economy/RoomFees.h"

namespace orv {

// One card of the room list as the window draws it.
struct RoomCardView {
  int32_t roomId = 0;
  std::string name, color, background, namePicture;
  bool callThePocket = false;  // the 8 ball's pocket is called; the computer never stands in
  bool fullBid = false;
  int32_t requiredLevel = 1;   // the card is locked below this level
  RoomCard card;               // fee, prize and their texts for the current balance
};

struct RoomListView {
  std::vector<RoomCardView> cards;   // the Vs rooms in catalogue order
  std::optional<size_t> scrollTo;    // the preferred card
};

// Where the room list leads; every hook is optional.
struct RoomListHooks {
  std::function<void(const std::string& text, float seconds)> toast;
  std::function<void()> openStore;
  // Matchmaking for room; friendMode: the card's play-with-friend button.
  std::function<void(const Room& room, bool friendMode)> startMatchmaking;
};

// The room selection page: one card per one-against-one room with its fee and prize for the
// wallet's balance, and the checks before a room is entered. Nothing is charged here.
class RoomListController {
 public:
  RoomListController(const RoomData& rooms, RoomListHooks hooks = {});

  // Rebuilds the cards for balance coins.
  void Refresh(int32_t balance);
  // A card's play button (friendMode false) or play-with-friend button (true). False when refused.
  bool OnPlay(int32_t roomId, int32_t balance, bool connected, bool friendMode);

  const RoomListView& View() const { return view_; }

 private:
  const RoomData& rooms_;
  RoomListHooks hooks_;
  RoomListView view_;
};

}  // namespace orv
