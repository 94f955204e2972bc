// Connecting: the ticket decides who may connect; bad input closes that connection alone with
// a reason; a second connection of a player replaces the first; the chat service runs alone on
// another process's tickets and outbox.
#include "Suite.h"

namespace orv::chattest {
namespace {

using nlohmann::json;
using ConnectionTest = ChatTest;

// A refusal happens during the HTTP upgrade, so the loop expects HTTP statuses and not WebSocket
// close codes. The connection after it shows that the same ticket does open the right address.
TEST_P(ConnectionTest, TheUpgradeNeedsAValidTicketAtTheChatAddress) {
  const auto ace = player("Ace");
  auto forged = ace.ticket;
  // The last character is always changed and the length kept: a ticket ending in '0' now ends in
  // '1', and one with another ending gets '0'.
  forged.back() = forged.back() == '0' ? '1' : '0';
  struct Case {
    std::string ticket, target;
    unsigned status;
  };
  // The wrong address is tried with a valid ticket, so its 404 can only come from the target; the
  // other rows use the right address, so their 401 comes from the ticket.
  for (const auto& c : std::vector<Case>{{"", "/chat", 401},
                                         {forged, "/chat", 401},
                                         {"not a ticket", "/chat", 401},
                                         {ace.ticket, "/other", 404}}) {
    WsClient w(chatPort(), c.ticket, c.target);
    EXPECT_FALSE(w.ok()) << c.target;
    EXPECT_EQ(w.status(), c.status) << c.target << " " << c.ticket;
  }
  // The ticket may come in the address instead of a header.
  WsClient q(chatPort(), "", "/chat?ticket=" + ace.ticket);
  ASSERT_TRUE(q.ok());
  EXPECT_EQ((*q.waitForType("welcome"))["displayName"], ace.name);
}

TEST_P(ConnectionTest, BadInputClosesThatConnectionWithAReasonAndNoOtherOne) {
  const auto bad = player("Bad"), other = player("Ok");
  auto bystander = connect(other);
  bystander->send({{"type", "subscribe"}, {"channel", "GlobalChat"}});
  // The bystander is subscribed before the first bad frame goes out, so a bad frame that also hurt
  // other connections would show in the publish at the end.
  ASSERT_TRUE(bystander->waitForType("messages"));
  struct Case {
    std::string text;
    bool binary;
    int code;
    std::string reason;  // a part of it
  };
  // The binary row holds {}, which as text would be refused for its missing type; code 1003 shows
  // that the kind of frame is judged before its content.
  const std::vector<Case> cases = {
      {"not json", false, 1008, "not JSON"},
      {"[1, 2]", false, 1008, "JSON object"},
      {R"({"type": "shout"})", false, 1008, "unknown type"},
      {R"({"channel": "GlobalChat"})", false, 1008, "\"type\""},
      {R"({"type": "publish", "channel": "GlobalChat"})", false, 1008, "either"},
      {R"({"type": "publish", "channel": "GlobalChat", "text": 5})", false, 1008, "\"text\""},
      {R"({"type": "private", "to": "no such id!", "kind": "text", "text": "x"})", false, 1008, "player id"},
      {R"({"type": "private", "to": "abc", "kind": "gift"})", false, 1008, "kind"},
      {R"({"type": "presence.set", "status": 1})", false, 1008, "status"},
      {R"({"type": "presence.subscribe", "ids": "abc"})", false, 1008, "ids"},
      {"\xff\xfe", false, 1007, ""},  // not UTF-8: the WebSocket layer refuses the text frame
      {"{}", true, 1003, "text frames only"},
      {std::string(5000, ' '), false, 1009, ""},
  };
  for (const auto& c : cases) {
    // The server has closed the previous connection, so the same player connects again for each
    // case.
    auto w = connect(bad);
    w->sendText(c.text, c.binary);
    ASSERT_TRUE(w->waitClosed()) << c.text.substr(0, 40);
    EXPECT_EQ(w->closeCode(), c.code) << c.text.substr(0, 40);
    // An empty expected reason is found at position 0 of any string, so the 1007 and 1009 rows
    // check the code alone.
    EXPECT_NE(w->closeReason().find(c.reason), std::string::npos) << c.text.substr(0, 40) << ": " << w->closeReason();
  }
  bystander->send({{"type", "publish"}, {"channel", "GlobalChat"}, {"text", "still fine"}, {"ref", "p"}});
  EXPECT_TRUE(bystander->waitFor([](const json& j) { return j.value("ref", "") == "p" && j["type"] == "ok"; }));
  EXPECT_FALSE(bystander->closed());
}

TEST_P(ConnectionTest, ASecondConnectionOfAPlayerReplacesTheFirst) {
  const auto ace = player("Ace");
  auto first = connect(ace);
  auto second = connect(ace);
  ASSERT_TRUE(first->waitClosed());
  // WebSocket leaves 4000 to 4999 to applications, so this code cannot be mistaken for a protocol
  // close.
  EXPECT_EQ(first->closeCode(), 4000);
  // The answer proves that closing the older connection left the newer one of the same player
  // working.
  second->send({{"type", "presence.set"}, {"status", 2}, {"ref", "x"}});
  EXPECT_TRUE(second->waitFor([](const json& j) { return j.value("ref", "") == "x"; }));
}

TEST_P(ConnectionTest, TheChatServiceAloneTakesTheBackendsTicketsAndDeliversItsOutbox) {
  auto inst = freshInstance();
  inst->start();  // the backend the players use, with its own chat service that they do not
  servertest::HttpClient api(inst->process->httpPort());
  const auto ace = player(api, "Ace"), bo = player(api, "Bo");
  befriend(api, ace, bo);
  ChatProcess chatAlone(inst->args({"chat"}), false);
  auto b = connect(bo, chatAlone.chatPort());
  // Ace posts to the backend process while Bo listens on the separate chat process, so the push
  // has to cross between the two.
  ASSERT_EQ(api.post("/v1/me/push/lets-play", json::object(), ace.ticket).status, 200);
  const auto push = b->waitForType("push");
  ASSERT_TRUE(push);
  EXPECT_EQ((*push)["subject"], "Let's Play");
}

INSTANTIATE_TEST_SUITE_P(Engines, ConnectionTest, ::testing::Values("sqlite", "postgres"));

}  // namespace
}  // namespace orv::chattest
