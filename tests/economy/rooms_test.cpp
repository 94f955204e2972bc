/*
 * Follows coins through the room economy: card texts and entry checks, entry fees, prizes, the
 * shipped room catalogue and the settling of the balance at login. Fees and prizes change the
 * wallet at once and are also sent to the test backend. A fee the backend did not take is kept as
 * an offline debt, which the login balance is later reduced by. Tests switch backend.reachable
 * partway through to compare both paths, so the order of their steps matters.
 */
#include <gtest/gtest.h>

#include "game/platform/Files.h"
#include "game/account/PersistentConstants.h"
#include "game/core/DataError.h"
#include "game/economy/CoinText.h"
#include "game/economy/DataCheck.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/RoomFees.h"
#include "tests/economy/EconomyFixture.h"

namespace orv::test {
namespace {

using K = PersistentConstants;

// Sets just the fields the fee code reads here. For a full-bid room the fee is the minimum stake,
// not the amount charged.
Room MakeRoom(int32_t id, int32_t fee, int32_t factor, bool fullBid = false) {
  Room r;
  r.id = id;
  r.Name = "Room " + std::to_string(id);
  r.costDetails.EntryFee = fee;
  r.costDetails.PrizeFactor = factor;
  r.costDetails.isFullBid = fullBid;
  return r;
}

TEST(CoinText, ThousandsSeparators) {
  EXPECT_EQ(FormatCoins(0), "0");
  EXPECT_EQ(FormatCoins(999), "999");
  EXPECT_EQ(FormatCoins(12500), "12,500");
  EXPECT_EQ(FormatCoins(1000000), "1,000,000");
  EXPECT_EQ(FormatCoins(-2500), "-2,500");
}

// A full-bid card shows the whole balance as the fee and the balance times the factor as the
// prize: 25,000 at factor 2 gives 50,000. Below the minimum it falls back to the minimum fee and
// the words ALL IN. A balance of exactly 10,000 already counts as enough.
TEST(RoomCards, NormalAndFullBid) {
  struct Case {
    Room room;
    int32_t balance;
    const char* fee;
    const char* prize;
    const char* minimum;
  };
  const Case cases[] = {
      {MakeRoom(1, 500, 2), 100, "500", "1,000", ""},
      {MakeRoom(6, 10000, 2, true), 25000, "25,000", "50,000", "*Minimum 10,000 coins required"},
      {MakeRoom(6, 10000, 2, true), 8000, "10,000", "ALL IN", "*Minimum 10,000 coins required"},
      {MakeRoom(6, 10000, 2, true), 10000, "10,000", "20,000", "*Minimum 10,000 coins required"},
  };
  for (const auto& c : cases) {
    const RoomCard card = RoomCardFor(c.room, c.balance);
    EXPECT_EQ(card.feeText, c.fee) << c.balance;
    EXPECT_EQ(card.prizeText, c.prize) << c.balance;
    EXPECT_EQ(card.minimumText, c.minimum) << c.balance;
  }
}

// The result is an index into the list, not a room id, and is empty when no fee is strictly below
// the balance.
TEST(RoomCards, PreferredRoomIsTheLastStrictlyAffordable) {
  const std::vector<Room> rooms{MakeRoom(1, 100, 2), MakeRoom(2, 500, 2), MakeRoom(3, 2000, 2)};
  EXPECT_EQ(PreferredRoomIndex(rooms, 500), 0u);  // only 100 is strictly below 500
  EXPECT_EQ(PreferredRoomIndex(rooms, 501), 1u);
  EXPECT_EQ(PreferredRoomIndex(rooms, 100000), 2u);
  EXPECT_EQ(PreferredRoomIndex(rooms, 100), std::nullopt);
}

TEST(RoomCards, EntryChecks) {
  const Room room = MakeRoom(2, 500, 2);
  EXPECT_EQ(CheckRoomEntry(room, 1000, false).message, "CONNECT TO INTERNET FIRST!!!");
  EXPECT_EQ(CheckRoomEntry(room, 499, true).message, "You don't have enough coins");
  // With the last argument false the missing connection is not reported, so the coin check
  // decides.
  EXPECT_EQ(CheckRoomEntry(room, 499, false, false).result, RoomEntryCheck::Result::NotEnoughCoins);
  // Entry accepts a balance equal to the fee, unlike the preferred room choice, which needs more
  // than the fee.
  EXPECT_EQ(CheckRoomEntry(room, 500, true).result, RoomEntryCheck::Result::Ok);
  EXPECT_EQ(CheckRoomEntry(MakeRoom(6, 10000, 2, true), 9999, true).result, RoomEntryCheck::Result::NotEnoughCoins);
}

class WalletTest : public EconomyTest {
 protected:
  InventoryManagementSystem& wallet = InventoryManagementSystem::Instance();
};

// Reads the shipped tables, so changing starting chips or room fees in the data can fail this
// test. The starting balance must cover the second Vs room and the practice fee.
TEST_F(WalletTest, FreshInstallAffordsTheFirstRooms) {
  wallet.Build(ReadShippedTable("Inventory.json"));
  const RoomData rooms(
      RoomManagerFactory::Parse(ReadShippedTable("RoomData.json"), "RoomData.json"));
  const auto vs = rooms.GetAllOnlineRoomDetailsList(OptionType::Vs);
  ASSERT_GE(vs.size(), 2u);
  EXPECT_GE(wallet.Chips(), vs[1].costDetails.EntryFee);
  EXPECT_GE(wallet.Chips(), rooms.PracticeFee());
}

// The balance goes 100, 150, refused at 151, 0, 70, then the maximum. The four raised changes are
// the two additions and both decreases, including the refused one.
TEST_F(WalletTest, ChangesSaveAndNotify) {
  store.SetInt(K::Chips, 100);
  int changes = 0;
  auto h = wallet.OnChipsChanged.Subscribe([&] { ++changes; });
  wallet.AddChips(50);
  EXPECT_FALSE(wallet.DecreaseChipsByAmount(151));  // above the balance: unchanged, still raised
  EXPECT_TRUE(wallet.DecreaseChipsByAmount(150));
  wallet.OverrideChips(70);                          // no callback
  wallet.AddChips(INT32_MAX);                        // saturates instead of wrapping
  // The callback holds a reference to the local counter, so it is removed before that counter goes
  // out of scope.
  wallet.OnChipsChanged.Unsubscribe(h);
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(wallet.Chips(), INT32_MAX);
  EXPECT_GE(store.SaveCount(), 5);
  // Every change was flushed: a process killed now keeps the balance.
  store.DropUnsaved();
  EXPECT_EQ(wallet.Chips(), INT32_MAX);
}

TEST_F(WalletTest, OnlineEntryFeeChargedAndOwedWhenTheBackendFails) {
  store.SetInt(K::Chips, 3000);
  const Room room = MakeRoom(2, 500, 2);
  // The stake argument of 0 has no effect in a normal room: the room's own fee of 500 is taken,
  // leaving 2500.
  ASSERT_TRUE(ChargeOnlineEntryFee(room, 0, false, true));
  EXPECT_EQ(wallet.Chips(), 2500);
  ASSERT_EQ(backend.currencyCalls.size(), 1u);
  EXPECT_EQ(backend.currencyCalls[0].amount, 500);
  // The backend was unreachable: the fee is owed, so the next login does not hand it back.
  EXPECT_EQ(OfflineCoinsDeducted(), 500);
  // The listener must be cleared after a failed call too, or a later currency answer would reach
  // this finished charge.
  EXPECT_EQ(backend.virtualCurrencyListener, nullptr);
  const auto* e = analytics.Last("EnteredMultiplayerRoom");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->parameters.at("roomEntryFee"), "500");
  EXPECT_EQ(e->parameters.at("matchMakingType"), "standard");
  EXPECT_EQ(e->parameters.at("isAIMatch"), "true");

  backend.reachable = true;
  const Room allIn = MakeRoom(6, 1000, 2, true);
  // In a full-bid room the stake passed in is charged, not the room's minimum of 1000, so the
  // wallet empties.
  ASSERT_TRUE(ChargeOnlineEntryFee(allIn, 2500, true, false));
  EXPECT_EQ(wallet.Chips(), 0);
  // The total stays at the earlier 500: a fee that gets through neither adds to the debt nor pays
  // off the old one.
  EXPECT_EQ(OfflineCoinsDeducted(), 500);  // this one reached the backend
  EXPECT_EQ(analytics.Last("EnteredMultiplayerRoom")->parameters.at("roomEntryFee"), "2500");
  EXPECT_EQ(RoomPrize(allIn, 2500), 5000);
  // A balance that dropped below the stored full-bid fee charges nothing anywhere.
  EXPECT_FALSE(ChargeOnlineEntryFee(allIn, 2500, false, false));
  EXPECT_EQ(backend.currencyCalls.size(), 2u);
}

// The prize is 500 times 2. The same 1000 is added to a general statistic and to two more whose
// names are prefixed by the country and the rank, which is why both are set up first.
TEST_F(WalletTest, PrizeGoesToWalletStatisticsAndBackend) {
  store.SetInt(K::Chips, 0);
  backend.country = "IN";
  XPDataRoot t;
  t.xpData = {100};
  t.factor1 = 1;
  t.ranks = {{1}, {"Bronze"}};
  PlayerStatsManager::Instance().Build(XPData(t));
  const Room room = MakeRoom(2, 500, 2);
  GivePrizeAmountToWinner(RoomPrize(room, 0));
  EXPECT_EQ(wallet.Chips(), 1000);
  EXPECT_EQ(backend.StatisticSum("CoinsWon"), 1000);
  EXPECT_EQ(backend.StatisticSum("INCoinsWon"), 1000);
  EXPECT_EQ(backend.StatisticSum("BronzeCoinsWon"), 1000);
  ASSERT_EQ(backend.currencyCalls.size(), 1u);
  EXPECT_TRUE(backend.currencyCalls[0].add);
  // Half the entry fee, rounded down: 101 gives 50.
  EXPECT_EQ(RewardedVideoBonus(MakeRoom(1, 101, 2)), 50);
  // An online match's prize names the server's match, so the backend can check it.
  SetPrizeMatchId("m0123");
  GivePrizeAmountToWinner(RoomPrize(room, 0));
  // The match id is set apart from the prize call, so it is cleared to keep it off later prizes.
  // The first prize was sent with an empty id.
  SetPrizeMatchId("");
  EXPECT_EQ(backend.prizeMatchIds, (std::vector<std::string>{"", "m0123"}));
  EXPECT_EQ(backend.currencyCalls.size(), 2u);
}

// One chip short opens the store and touches nothing at the backend. Three fees then pay for two
// games, one with the backend down and one with it up. Both start, and the debt remains one fee
// because the second charge went through.
TEST_F(WalletTest, PassAndPlayFee) {
  const RoomData rooms(
      RoomManagerFactory::Parse(ReadShippedTable("RoomData.json"), "RoomData.json"));
  const int32_t fee = rooms.PracticeFee();
  ASSERT_GT(fee, 0);
  int started = 0, storeOpened = 0;
  auto start = [&] { ++started; };
  auto openStore = [&] { ++storeOpened; };

  store.SetInt(K::Chips, fee - 1);
  ChargePassAndPlayFee(rooms, start, openStore);
  EXPECT_EQ(storeOpened, 1);
  EXPECT_EQ(started, 0);
  EXPECT_TRUE(backend.currencyCalls.empty());

  store.SetInt(K::Chips, fee * 3);
  ChargePassAndPlayFee(rooms, start, openStore);  // unreachable: owed, still starts
  EXPECT_EQ(started, 1);
  EXPECT_EQ(wallet.Chips(), fee * 2);
  EXPECT_EQ(OfflineCoinsDeducted(), fee);

  backend.reachable = true;
  ChargePassAndPlayFee(rooms, start, openStore);
  EXPECT_EQ(started, 2);
  EXPECT_EQ(wallet.Chips(), fee);
  EXPECT_EQ(OfflineCoinsDeducted(), fee);
  EXPECT_EQ(backend.virtualCurrencyListener, nullptr);
}

TEST(RoomCatalogue, QueriesOnTheShippedRooms) {
  const RoomData rooms(
      RoomManagerFactory::Parse(ReadShippedTable("RoomData.json"), "RoomData.json"));
  const auto vs = rooms.GetAllOnlineRoomDetailsList(OptionType::Vs);
  const auto tour = rooms.GetAllOnlineRoomDetailsList(OptionType::Tournament);
  ASSERT_EQ(tour.size(), 4u);
  for (int32_t id = 1; id <= 4; ++id) EXPECT_NE(rooms.GetTournamentOnlineRoomDetails(id), nullptr);
  int fullBid = 0, callPocket = 0;
  for (size_t i = 0; i < vs.size(); ++i) {
    // Adding the bool counts the matches, so the check below demands exactly one room that is both
    // full-bid and named ALL IN.
    fullBid += vs[i].costDetails.isFullBid && vs[i].Name == "ALL IN";
    callPocket += vs[i].pot8Ball;
    // Pairs with a full-bid room are skipped, since its fee is only a minimum and need not fit the
    // rising order.
    if (i > 0 && !vs[i].costDetails.isFullBid && !vs[i - 1].costDetails.isFullBid) {
      EXPECT_GT(vs[i].costDetails.EntryFee, vs[i - 1].costDetails.EntryFee) << "stakes rise";
    }
  }
  EXPECT_EQ(fullBid, 1);
  EXPECT_GE(callPocket, 1);
  EXPECT_EQ(rooms.Prize(vs[0].id), vs[0].costDetails.EntryFee * vs[0].costDetails.PrizeFactor);
  EXPECT_EQ(rooms.WinXP(vs[0].id), vs[0].xp.Win);
  EXPECT_NE(rooms.GetOfflineOptionDetails(OptionType::Practice), nullptr);
  // Unknown ids give null or a zero fee, not an exception, so callers must not read a zero fee as
  // proof that the room exists.
  EXPECT_EQ(rooms.GetOnlineRoomDetails(999), nullptr);
  EXPECT_EQ(rooms.EntryFee(999), 0);
  EXPECT_EQ(rooms.GetOptionsAvailableInOnline(), (std::vector<std::string>{"Vs", "Tournament"}));
}

// Each case breaks one thing, and the error must carry the full path with zero-based indexes. A
// repeated id is blamed on the second room, and an id given as text is reported ahead of the
// sections missing from that same room.
TEST(RoomCatalogue, BadCataloguesNameTheField) {
  const char* offline = R"("Offline":[{"name":"Offline","Options":[{"Name":"Practice","CostDetails":{"EntryFee":50,"PrizeFactor":0}}]}])";
  // Wraps room entries in an otherwise complete catalogue, so the error comes from the rooms
  // passed in.
  auto online = [&](const std::string& rooms) {
    return R"({"Options":{"Online":[{"name":"Vs","Rooms":[)" + rooms + R"(]},{"name":"Tournament","Rooms":[]}],)" +
           offline + "}}";
  };
  const std::string good = R"({"id":1,"Name":"A","CostDetails":{"EntryFee":100,"PrizeFactor":2},"XP":{"Win":1,"Lose":0}})";
  const std::vector<std::pair<std::string, std::string>> cases{
      {online(R"({"id":1,"Name":"A","CostDetails":{"PrizeFactor":2},"XP":{"Win":1,"Lose":0}})"),
       "Options.Online[0].Rooms[0].CostDetails.EntryFee"},
      {online(good + "," + R"({"id":2,"Name":"B","CostDetails":{"EntryFee":-1,"PrizeFactor":2},"XP":{"Win":1,"Lose":0}})"),
       "Options.Online[0].Rooms[1].CostDetails.EntryFee"},
      {online(good + "," + good), "Options.Online[0].Rooms[1].id"},
      {online(R"({"id":"1","Name":"A"})"), "Options.Online[0].Rooms[0].id"},
      {online(R"({"id":1,"Name":"A","CostDetails":{"EntryFee":100,"PrizeFactor":2}})"), "Options.Online[0].Rooms[0].XP"},
      {R"({"Options":{"Online":[{"name":"Vs","Rooms":[]}],)" + std::string(offline) + "}}", "Options.Online"},
      {R"({"Options":{"Online":[{"name":"Vs","Rooms":[)" + good + R"(]},{"name":"Tournament","Rooms":[]}],"Offline":[]}})",
       "Options.Offline"},
  };
  for (const auto& [json, field] : cases) {
    try {
      RoomManagerFactory::Parse(json, "RoomData.json");
      ADD_FAILURE() << "accepted " << json;
    } catch (const DataError& e) {
      EXPECT_EQ(e.Field(), field) << e.what();
    }
  }
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

class Reconciliation : public EconomyTest {};

// The server's balance replaces the local one, less whatever is owed from offline play.
TEST_F(Reconciliation, LoginBalanceSettlesTheOfflineDebt) {
  auto& wallet = InventoryManagementSystem::Instance();
  store.SetInt(K::Chips, 5);
  ReconcileCoinBalance(std::nullopt);  // no coins in the answer: nothing changes
  EXPECT_EQ(wallet.Chips(), 5);

  // A negative server balance becomes 0 locally, and 50 is added at the backend to lift it to zero
  // as well.
  ReconcileCoinBalance(-50);
  EXPECT_EQ(wallet.Chips(), 0);
  ASSERT_EQ(backend.currencyCalls.size(), 1u);
  EXPECT_TRUE(backend.currencyCalls[0].add);
  EXPECT_EQ(backend.currencyCalls[0].amount, 50);

  store.SetInt(K::OfflineCoinsDeducted, 200);
  ReconcileCoinBalance(1000);  // unreachable: the debt stays owed, not doubled
  EXPECT_EQ(wallet.Chips(), 800);
  EXPECT_EQ(OfflineCoinsDeducted(), 200);
  backend.reachable = true;
  // The server still reports 1000 because the deduction never arrived. Starting again from that
  // figure gives 800, not 600, and the debt is cleared only now that the backend has taken the
  // 200.
  ReconcileCoinBalance(1000);
  EXPECT_EQ(wallet.Chips(), 800);
  EXPECT_EQ(OfflineCoinsDeducted(), 0);
  EXPECT_EQ(backend.currencyCalls.back().amount, 200);
  EXPECT_FALSE(backend.currencyCalls.back().add);
  EXPECT_EQ(backend.virtualCurrencyListener, nullptr);
}

}  // namespace
}  // namespace orv::test
