// Friend entries as the game reads them, last-seen texts, the leaderboard row's mark, and the
// quick-message table.
#include <gtest/gtest.h>

#include "game/core/DataError.h"
#include "game/platform/Files.h"
#include "game/social/FriendsManager.h"
#include "game/social/QuickMessages.h"

namespace orv {
namespace {

TEST(Friends, EntriesFromTheBackendAreRecordedWithTheirFlags) {
  FriendsManager m;
  std::vector<BackendFriend> entries(3);
  entries[0] = {"P1", "Ann", "", "", 7, {"requested"}, "2026-12-24T10:00:00Z"};
  entries[1] = {"P2", "Bo", "", "", std::nullopt, {"sent"}, ""};
  entries[2] = {"P3", "Cy", "", "", 3, {"accepted"}, ""};
  const auto f = FriendsFromBackend(entries, m);
  ASSERT_EQ(f.size(), 3u);
  EXPECT_TRUE(f[0].requested);
  EXPECT_FALSE(f[0].isSent);
  EXPECT_EQ(f[0].level, 7);
  EXPECT_TRUE(f[0].lastActive.has_value());
  EXPECT_EQ(f[1].level, 1);  // no "Level" statistic
  EXPECT_FALSE(f[1].lastActive.has_value());
  EXPECT_EQ(MarkFor(m, "P1"), FriendMark::Accept);
  EXPECT_EQ(MarkFor(m, "P2"), FriendMark::RequestSent);
  EXPECT_EQ(MarkFor(m, "P3"), FriendMark::Friends);
  EXPECT_EQ(MarkFor(m, "P4"), FriendMark::Add);
  // A later answer replaces the flags; Clear empties the list only.
  m.AddToFriendsList("P1", false, false);
  EXPECT_EQ(m.friendsBackendId.size(), 3u);
  EXPECT_EQ(MarkFor(m, "P1"), FriendMark::Friends);
  m.Clear();
  EXPECT_FALSE(m.ContainsFriend("P2"));
  EXPECT_TRUE(m.hasSent("P2"));
}

TEST(Friends, LastSeenTexts) {
  const int64_t now = 1'000'000;
  const struct {
    int64_t ago;
    const char* text;
  } cases[] = {
      {30 * 60, "30 mins ago"},     {90 * 60, "2 hours ago"},  // 1.5 hours: a half goes to the even 2
      {150 * 60, "2 hours ago"},    {30 * 3600, "1 days ago"},  // 2.5 hours; 1.25 days
      {59 * 60 + 50, "60 mins ago"}, {0, "0 mins ago"},
  };
  for (const auto& c : cases) EXPECT_EQ(LastSeenText(now - c.ago, now), c.text) << c.ago;
  EXPECT_EQ(LastSeenText(std::nullopt, now), "Never");
}

TEST(QuickMessages, TheShippedTableHasTwelveEntriesAndBadOnesAreRefused) {
  const auto table = ParseEmojiTable(Files().ReadShipped("Emoji.json").value_or(""));
  ASSERT_EQ(table.size(), QUICK_MESSAGE_COUNT);
  EXPECT_FALSE(ReceivedBubble(table, 12, true).has_value());
  EXPECT_FALSE(ReceivedBubble(table, -1, false).has_value());
  EXPECT_EQ(ReceivedBubble(table, 2, false)->content, table[2].Message);
  EXPECT_THROW(ParseEmojiTable(R"({"Emoji": [{"emoji": "a", "symbol": "b", "Message": "c"}]})"), DataError);
  EXPECT_THROW(ParseEmojiTable("[]"), DataError);

  std::vector<int> sent;
  std::vector<std::string> shown;
  int closed = 0;
  EmojiPanelController panel(table, {[&](int i) { sent.push_back(i); }, nullptr,
                                     [&](int, const QuickBubble& b) { shown.push_back(b.content); }, [&] { ++closed; }});
  panel.EmojiClicked(4);
  panel.MessageClicked(1);  // no text hook: nothing travels, the own bubble still shows
  panel.EmojiClicked(40);
  EXPECT_EQ(sent, std::vector<int>{4});
  EXPECT_EQ(shown, (std::vector<std::string>{table[4].symbol, table[1].Message}));
  EXPECT_EQ(closed, 2);
}

}  // namespace
}  // namespace orv

#include "game/social/FriendsController.h"
#include "host/headless/LoopbackChat.h"

namespace orv {
namespace {

// The list's rows from backend entries, with the chat's presence over the last-seen text.
TEST(FriendsList, RowsShowOneStateEachAndPresenceWins) {
  LoopbackChatHub hub;
  hub.AddPlayer("ME", "Me");
  hub.AddPlayer("P3", "Cy");
  hub.SetEntry("ME", "P3", "accepted");
  hub.SetEntry("P3", "ME", "accepted");
  LoopbackChatClient mine(hub), theirs(hub);
  ChatComponent chat(mine), cy(theirs);
  FriendsManager m;
  const int64_t now = 1767225600;  // 2026-01-01T00:00:00Z
  FriendsController list(nullptr, chat, m, [&] { return now; });
  list.Apply({{"P1", "Ann", "", "", 7, {"requested"}, "2025-12-31T22:00:00Z"},
              {"P2", "Bo", "", "", 2, {"sent"}, ""},
              {"P3", "Cy", "", "", 3, {"accepted"}, "2025-12-30T00:00:00Z"},
              {"P4", "Dee", "", "", 4, {"accepted"}, ""}});
  auto rows = list.Rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_TRUE(rows[0].acceptVisible);
  EXPECT_EQ(rows[0].statusText, "");
  EXPECT_FALSE(rows[1].inviteVisible);
  EXPECT_EQ(rows[1].statusText, "Requested");
  EXPECT_EQ(rows[2].statusText, "2 days ago");
  EXPECT_EQ(rows[3].statusText, "Never");
  EXPECT_TRUE(rows[3].inviteVisible);

  // Cy comes online: the row says so and moves to the top.
  chat.Connect({"ws://loopback/chat", "ME"});
  chat.Service();  // the list's ids are watched once connected
  cy.Connect({"ws://loopback/chat", "P3"});
  chat.Service();
  rows = list.Rows();
  EXPECT_EQ(rows[0].who.backendId, "P3");
  EXPECT_TRUE(rows[0].online);
  EXPECT_EQ(rows[0].statusText, "Online");

  // Declined for this run: the row goes; without a backend a request fails at once.
  list.Decline("P1");
  EXPECT_EQ(list.Rows().size(), 3u);
  std::optional<bool> sent;
  list.Request("P9", [&](bool ok) { sent = ok; });
  EXPECT_EQ(sent, false);
}

}  // namespace
}  // namespace orv
