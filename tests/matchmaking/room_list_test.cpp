// The room list: cards for the balance, the preferred card, and the refusals before matchmaking.
#include <gtest/gtest.h>

#include "game/account/GameConfig.h"
#include "game/screens/RoomListController.h"

namespace orv {
namespace {

// The arguments after the id set the entry fee, the prize factor and the two flags. The tests
// count on a prize of fee times factor, so MakeRoom(2, 500, 2) pays 1,000.
Room MakeRoom(int32_t id, int32_t fee, int32_t factor, bool fullBid = false, bool pot8Ball = false) {
  Room r;
  r.id = id;
  r.Name = "Room" + std::to_string(id);
  r.pot8Ball = pot8Ball;
  r.costDetails = {fee, 0.0, factor, fullBid};
  return r;
}

// Room 9 sits in the tournament group so that the tests can show the list leaving it out. The
// hooks only record what the controller asks for, so no store or matchmaking runs. IsEnteredInRoom
// lives in the shared GameConfig and outlasts a test, so the constructor clears it.
class RoomList : public ::testing::Test {
 protected:
  RoomList() {
    RoomSystem s;
    Online vs{"Vs", {MakeRoom(1, 100, 2), MakeRoom(2, 500, 2), MakeRoom(3, 2000, 3, false, true),
                     MakeRoom(4, 10000, 2, true)},
              2};
    Online tournaments{"Tournament", {MakeRoom(9, 50, 4)}, 2};
    s.options.online = {vs, tournaments};
    rooms.SetData(s);
    hooks.toast = [this](const std::string& t, float seconds) {
      // The seconds are cut to a whole number and joined to the text, so one string comparison
      // checks both.
      toasts.push_back(t + "/" + std::to_string(static_cast<int>(seconds)));
    };
    hooks.openStore = [this] { ++storeOpened; };
    hooks.startMatchmaking = [this](const Room& r, bool friendMode) { entered.push_back({r.id, friendMode}); };
    GameConfig::Instance().IsEnteredInRoom = false;
  }
  RoomData rooms;
  RoomListHooks hooks;
  std::vector<std::string> toasts;
  int storeOpened = 0;
  std::vector<std::pair<int32_t, bool>> entered;
};

TEST_F(RoomList, CardsShowFeeAndPrizeForTheBalanceAndScrollToTheLastAffordableRoom) {
  RoomListController list(rooms, hooks);
  list.Refresh(500);
  const auto& cards = list.View().cards;
  ASSERT_EQ(cards.size(), 4u);  // the Vs rooms only
  EXPECT_EQ(cards[1].card.feeText, "500");
  EXPECT_EQ(cards[1].card.prizeText, "1,000");
  EXPECT_TRUE(cards[2].callThePocket);
  EXPECT_EQ(cards[2].card.prizeText, "6,000");
  // A full-bid room above the balance asks for its minimum and pays "ALL IN".
  EXPECT_TRUE(cards[3].fullBid);
  EXPECT_EQ(cards[3].card.feeText, "10,000");
  EXPECT_EQ(cards[3].card.prizeText, "ALL IN");
  EXPECT_EQ(cards[3].card.minimumText, "*Minimum 10,000 coins required");
  EXPECT_EQ(list.View().scrollTo, std::optional<size_t>(0));  // only 100 is strictly below 500

  // With 25,000 coins the full-bid room asks for the whole balance and pays twice that, and its
  // 10,000 minimum is now strictly below the balance, so the list scrolls to index 3.
  list.Refresh(25000);
  EXPECT_EQ(list.View().cards[3].card.feeText, "25,000");
  EXPECT_EQ(list.View().cards[3].card.prizeText, "50,000");
  EXPECT_EQ(list.View().scrollTo, std::optional<size_t>(3));
  // 100 coins equal the cheapest fee but do not exceed it, so no card is preferred.
  list.Refresh(100);
  EXPECT_FALSE(list.View().scrollTo.has_value());
}

TEST_F(RoomList, EntryIsRefusedWithAToastForTooFewCoinsOrNoConnection) {
  RoomListController list(rooms, hooks);
  struct Case {
    int32_t room, balance;
    bool connected, friendMode;
    std::string toast;  // empty: entered
    int store;
  };
  // The balances sit at the limits: 1999 is one coin short of room 3, while exactly 100 and
  // exactly 10,000 are enough to enter. Only the refusal for coins opens the store.
  const Case cases[] = {
      {3, 1999, true, false, "You don't have enough coins/3", 1},
      {4, 8000, true, true, "You don't have enough coins/3", 1},  // full bid below its minimum
      {1, 5000, false, false, "CONNECT TO INTERNET FIRST!!!/2", 0},
      {1, 100, false, true, "", 0},  // the friend button does not need the connection check
      {4, 10000, true, false, "", 0},
      {9, 5000, true, false, "", 0},  // a tournament room is not on this list
  };
  for (const Case& c : cases) {
    toasts.clear();
    entered.clear();
    storeOpened = 0;
    // A successful entry sets this flag, so it is cleared for each case or the refusals after an
    // entry would fail their check.
    GameConfig::Instance().IsEnteredInRoom = false;
    const bool ok = list.OnPlay(c.room, c.balance, c.connected, c.friendMode);
    // Room 9 has an empty toast like the entered cases but must still be refused, silently.
    const bool known = c.room != 9;
    EXPECT_EQ(ok, known && c.toast.empty()) << "room " << c.room;
    EXPECT_EQ(toasts, c.toast.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.toast})
        << "room " << c.room;
    EXPECT_EQ(storeOpened, c.store) << "room " << c.room;
    if (ok) {
      EXPECT_EQ(entered, (std::vector<std::pair<int32_t, bool>>{{c.room, c.friendMode}}));
      EXPECT_TRUE(GameConfig::Instance().IsEnteredInRoom);
    } else {
      EXPECT_TRUE(entered.empty());
      EXPECT_FALSE(GameConfig::Instance().IsEnteredInRoom);
    }
  }
}

}  // namespace
}  // namespace orv
