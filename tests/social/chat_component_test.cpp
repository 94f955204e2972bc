// The chat component over the in-process chat service: the world transcript, private notices
// turned into challenge popups, presence and focus.
#include <gtest/gtest.h>

#include "game/social/ChatComponent.h"
#include "host/headless/LoopbackChat.h"

namespace orv {
namespace {

struct Views : IWorldChatView, IChatBadge, IPresenceView {
  void SetChatText(const std::string& msgs) override { text = msgs; }
  void ShowChatBadge(int count) override { badge = count; }
  void SetStatus(const std::string& user, int status) override { statuses.emplace_back(user, status); }
  std::string text;
  int badge = -1;
  std::vector<std::pair<std::string, int>> statuses;
};

class ChatComponentTest : public ::testing::Test {
 protected:
  ChatComponentTest() {
    hub.AddPlayer("A1", "Ace");
    hub.AddPlayer("B2", "Bo_b");
    hub.AddPlayer("C3", "Cy");
    hub.SetEntry("A1", "B2", "accepted");
    hub.SetEntry("B2", "A1", "accepted");
    hub.SetEntry("C3", "A1", "sent");
  }
  void Pump() {
    for (int i = 0; i < 3; ++i) {
      a.Service();
      b.Service();
    }
  }
  LoopbackChatHub hub;
  LoopbackChatClient ca{hub}, cb{hub};
  ChatComponent a{ca}, b{cb};
};

TEST_F(ChatComponentTest, WorldLinesAreColouredAndTheLastBatchIsCounted) {
  Views view;
  b.RegisterBadge(&view);
  a.Connect({"ws://x/chat", "A1"});
  b.Connect({"ws://x/chat", "B2"});
  Pump();
  EXPECT_FALSE(a.SendToWorldChat(""));
  EXPECT_FALSE(a.SendToWorldChat("   "));
  ASSERT_TRUE(a.SendToWorldChat("hello"));
  Pump();
  EXPECT_EQ(b.msgs(), "<color=#fff045>Ace</color> : <color=#02fbd2>hello</color>\n\n");
  EXPECT_TRUE(b.WorldUnread());
  EXPECT_EQ(view.badge, 1);
  // History of 3 on a later subscriber, then one live line: the count follows the last batch.
  a.SendToWorldChat("two");
  a.SendToWorldChat("three");
  Pump();
  LoopbackChatClient cc{hub};
  ChatComponent c{cc};
  c.Connect({"ws://x/chat", "C3"});
  c.Service();
  EXPECT_EQ(c.msgLength(), 3);
  b.SendToWorldChat("four");
  Pump();
  c.Service();
  EXPECT_EQ(c.msgLength(), 1);
  ASSERT_EQ(c.Lines().size(), 4u);
  EXPECT_EQ(c.Lines()[3].name, "Bo_b");
  EXPECT_EQ(c.Lines()[3].text, "four");
  // A registered view gets the whole transcript and clears the unread mark.
  c.RegisterWorldChat(&view);
  EXPECT_EQ(view.text, c.msgs());
  EXPECT_FALSE(c.WorldUnread());
}

TEST_F(ChatComponentTest, TheTranscriptKeepsItsLastLines) {
  a.Connect({"ws://x/chat", "A1"});
  Pump();
  for (size_t i = 0; i < ChatComponent::MAX_LINES + 5; ++i) a.SendToWorldChat("line " + std::to_string(i));
  Pump();
  ASSERT_EQ(a.Lines().size(), ChatComponent::MAX_LINES);
  EXPECT_EQ(a.Lines().front().text, "line 5");
  EXPECT_EQ(a.msgs().find("line 4<"), std::string::npos);
  EXPECT_EQ(a.msgs().rfind(RichLine(a.Lines().front()), 0), 0u);
}

TEST(WorldLine, SplitsAtTheFirstSeparatorAndKeepsAWholeTextWithoutOne) {
  EXPECT_EQ(SplitWorldLine("Ace__nsl__a__nsl__b").text, "a__nsl__b");
  EXPECT_EQ(SplitWorldLine("no separator").name, "");
  EXPECT_EQ(SplitWorldLine("no separator").text, "no separator");
}

TEST_F(ChatComponentTest, PrivateMessagesInvitationsAndRequests) {
  a.Connect({"ws://x/chat", "A1"});
  b.Connect({"ws://x/chat", "B2"});
  Pump();
  ASSERT_TRUE(a.SendMessage("B2", "hi Bo"));
  EXPECT_FALSE(a.SendMessage("B2", ""));
  ASSERT_TRUE(b.SendInvitation("A1", 3));
  Pump();
  ASSERT_EQ(b.Conversation("A1").size(), 1u);
  EXPECT_EQ(b.Conversation("A1")[0].text, "hi Bo");
  EXPECT_EQ(b.Unread("A1"), 1);
  EXPECT_TRUE(a.Conversation("B2")[0].mine);
  b.MarkRead("A1");
  EXPECT_EQ(b.UnreadTotal(), 0);
  // The inviter's name holds a "_": the text is cut at the last one, the room comes as a field.
  ASSERT_EQ(a.Challenges().size(), 1u);
  EXPECT_FALSE(a.Challenges()[0].isRequest);
  EXPECT_EQ(a.Challenges()[0].text, "Bo_b would like to play with you");
  EXPECT_EQ(a.Challenges()[0].roomId, 3);
  EXPECT_EQ(a.Challenges()[0].senderId, "B2");

  // A request made while the receiver was away arrives when it connects.
  LoopbackChatClient cc{hub};
  ChatComponent c{cc};
  int changed = 0;
  ChatHooks hooks;
  hooks.friendsChanged = [&] { ++changed; };
  ChatComponent a2{ca, hooks};
  c.Connect({"ws://x/chat", "C3"});
  c.Service();
  ASSERT_TRUE(c.SendFriendRequestNotice("A1"));
  a2.Service();
  ASSERT_EQ(a2.Challenges().size(), 1u);
  EXPECT_TRUE(a2.Challenges()[0].isRequest);
  EXPECT_EQ(a2.Challenges()[0].text, "Cy has sent you a friend request");
  EXPECT_EQ(changed, 1);
}

TEST_F(ChatComponentTest, PresenceFollowsFriendsAndFocus) {
  Views view;
  a.RegisterPresence(&view);
  a.AddFriends({"B2", "C3"});  // C3 is no friend of A1's: the service refuses to report it
  a.Connect({"ws://x/chat", "A1"});
  Pump();
  EXPECT_EQ(a.Presence("B2"), CHAT_PRESENCE_OFFLINE);
  EXPECT_FALSE(a.Presence("C3").has_value());
  b.Connect({"ws://x/chat", "B2"});
  Pump();
  EXPECT_EQ(a.Presence("B2"), CHAT_PRESENCE_ONLINE);
  b.OnFocus(false);
  Pump();
  EXPECT_EQ(a.Presence("B2"), CHAT_PRESENCE_OFFLINE);
  b.OnFocus(true);
  Pump();
  EXPECT_EQ(a.Presence("B2"), CHAT_PRESENCE_ONLINE);
  EXPECT_EQ(cb.presenceSet, (std::vector<int>{CHAT_PRESENCE_ONLINE, CHAT_PRESENCE_OFFLINE, CHAT_PRESENCE_ONLINE}));
  ASSERT_FALSE(view.statuses.empty());
  EXPECT_EQ(view.statuses.back(), std::make_pair(std::string("B2"), CHAT_PRESENCE_ONLINE));
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {
TEST(ChatAddress, BesideTheBackend) {
  EXPECT_EQ(ChatUrlBeside("http://127.0.0.1:8080"), "ws://127.0.0.1:8082/chat");
  EXPECT_EQ(ChatUrlBeside("https://pool.example:9000/api"), "ws://pool.example:9002/chat");
  EXPECT_EQ(ChatUrlBeside("http://pool.example"), "");
  EXPECT_EQ(ChatUrlBeside("http://h:65535"), "");
  EXPECT_EQ(ChatUrlBeside("nonsense"), "");
}
}  // namespace
}  // namespace orv

namespace orv {
namespace {
TEST_F(ChatComponentTest, ALostLinkIsConnectedAgainAfterAWaitWithTheHistoryOnce) {
  a.Connect({"ws://x/chat", "A1"});
  b.Connect({"ws://x/chat", "B2"});
  Pump();
  b.SendToWorldChat("one");
  Pump();
  ASSERT_EQ(a.Lines().size(), 1u);
  a.Update(10.0);
  ca.Drop();
  Pump();
  EXPECT_FALSE(a.Connected());
  a.Update(10.0 + ChatComponent::FIRST_RETRY_SECONDS - 0.1);
  Pump();
  EXPECT_FALSE(a.Connected());
  a.Update(10.0 + ChatComponent::FIRST_RETRY_SECONDS);
  Pump();
  ASSERT_TRUE(a.Connected());
  EXPECT_EQ(a.Lines().size(), 1u);  // the history on subscribing again replaces the transcript

  // Replaced by a newer connection of the same player: no try again.
  LoopbackChatClient other{hub};
  ChatComponent again{other};
  again.Connect({"ws://x/chat", "A1"});
  Pump();
  EXPECT_FALSE(a.Connected());
  a.Update(1000.0);
  Pump();
  EXPECT_FALSE(a.Connected());
}
}  // namespace
}  // namespace orv
