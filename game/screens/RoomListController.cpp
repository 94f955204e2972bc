/*
 * Turns the Vs rooms of the catalogue into card views for one balance, and on a play press runs
 * the entry checks before handing the room to the matchmaking hook. Both paths ask the catalogue
 * again, so a press is judged on the rooms and balance of that moment, not on the cards last
 * drawn.
 */
#include "game/screens/RoomListController.h"

#include "game/account/GameConfig.h"
#include "game/platform/Log.h"

namespace orv {

RoomListController::RoomListController(const RoomData& rooms, RoomListHooks hooks)
    : rooms_(rooms), hooks_(std::move(hooks)) {}

void RoomListController::Refresh(int32_t balance) {
  view_ = {};
  const auto rooms = rooms_.GetAllOnlineRoomDetailsList(OptionType::Vs);
  for (const Room& r : rooms) {
    RoomCardView c;
    c.roomId = r.id;
    c.name = r.Name;
    c.color = r.color;
    c.background = r.RoomBackground;
    c.namePicture = r.RoomNameForeground;
    c.callThePocket = r.pot8Ball;
    c.fullBid = r.costDetails.isFullBid;
    c.requiredLevel = r.RequiredLevel;
    c.card = RoomCardFor(r, balance);
    view_.cards.push_back(std::move(c));
  }
  // The index counts in the fetched list and fits view_.cards because the loop pushed one card per
  // room in the same order.
  view_.scrollTo = PreferredRoomIndex(rooms, balance);
}

bool RoomListController::OnPlay(int32_t roomId, int32_t balance, bool connected, bool friendMode) {
  std::optional<Room> room;
  for (Room& r : rooms_.GetAllOnlineRoomDetailsList(OptionType::Vs))
    if (r.id == roomId) {
      room = std::move(r);
      break;
    }
  if (!room) {
    Log().Error("No one-against-one room " + std::to_string(roomId) + " in the catalogue");
    return false;
  }
  const RoomEntryCheck check = CheckRoomEntry(*room, balance, connected, !friendMode);
  if (check.result != RoomEntryCheck::Result::Ok) {
    if (hooks_.toast) hooks_.toast(check.message, check.seconds);
    if (check.result == RoomEntryCheck::Result::NotEnoughCoins && hooks_.openStore) hooks_.openStore();
    return false;
  }
  // Set only after the checks have passed, and before the hook, so whatever the hook starts
  // already sees it.
  GameConfig::Instance().IsEnteredInRoom = true;
  if (hooks_.startMatchmaking) hooks_.startMatchmaking(*room, friendMode);
  return true;
}

}  // namespace orv
