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
