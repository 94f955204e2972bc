// The world channel: lines between players with history on subscribing, the sender's name
// put in by the server, and a flood that slows only its own client.
#include "Suite.h"

namespace orv::chattest {
namespace {

using nlohmann::json;
using WorldChatTest = ChatTest;

// A frame can carry several lines, so all of them are searched. The type is checked first because
// j is const and [] needs "messages" to be present. The message must match in full, with the
// sender's name and "__nsl__" in front.
bool isLine(const json& j, const std::string& message) {
  if (j.value("type", "") != "messages") return false;
  for (const auto& m : j["messages"])
    if (m.value("message", "") == message) return true;
  return false;
}

// Subscribes and returns the texts of the history in the order received. Callers that ignore the
// result use it to be sure the subscription is in force before anyone publishes, and to take the
// history frame out of the way of later waits. A missing answer is recorded as a failure, but the
// test goes on with an empty list.
std::vector<std::string> historyOf(WsClient& c, const std::string& ref) {
  c.send({{"type", "subscribe"}, {"channel", "GlobalChat"}, {"ref", ref}});
  const auto h = c.waitFor([&](const json& j) { return j.value("ref", "") == ref; });
  EXPECT_TRUE(h && (*h)["type"] == "messages" && (*h)["history"] == true) << (h ? h->dump() : "nothing");
  std::vector<std::string> out;
  if (h)
    for (const auto& m : (*h)["messages"]) out.push_back(m["message"]);
  return out;
}

TEST_P(WorldChatTest, TwoPlayersChatAndALaterSubscriberGetsTheHistory) {
  const auto ace = player("Ace"), bo = player("Bo");
  auto a = connect(ace);
  historyOf(*a, "s1");
  a->send({{"type", "publish"}, {"channel", "GlobalChat"}, {"text", "hello"}});
  // The sender is a subscriber too and gets its own line back, so the text "hello" is seen here
  // with the name already put in front.
  const auto own = a->waitFor([&](const json& j) { return isLine(j, ace.name + "__nsl__hello"); });
  ASSERT_TRUE(own);
  EXPECT_EQ((*own)["messages"][0]["from"], ace.id);
  EXPECT_EQ((*own)["history"], false);

  auto b = connect(bo);
  const auto history = historyOf(*b, "s2");
  // Calling back() on an empty vector is undefined, so the test must stop here. Only the last line
  // is compared, and older lines in the channel do not matter.
  ASSERT_FALSE(history.empty());
  EXPECT_EQ(history.back(), ace.name + "__nsl__hello");

  // The whole form is accepted when it carries the sender's own name.
  b->send({{"type", "publish"}, {"channel", "GlobalChat"}, {"message", bo.name + "__nsl__hi, Ace"}, {"ref", "p1"}});
  EXPECT_TRUE(b->waitFor([](const json& j) { return j.value("ref", "") == "p1" && j["type"] == "ok"; }));
  const auto got = a->waitFor([&](const json& j) { return isLine(j, bo.name + "__nsl__hi, Ace"); });
  ASSERT_TRUE(got);
  EXPECT_EQ((*got)["messages"][0]["from"], bo.id);

  // Unsubscribed, a player's connection hears no more lines.
  a->send({{"type", "unsubscribe"}, {"channel", "GlobalChat"}, {"ref", "u"}});
  // The answer is awaited before Bo publishes; otherwise the line could go out while Ace was still
  // subscribed.
  ASSERT_TRUE(a->waitFor([](const json& j) { return j.value("ref", "") == "u"; }));
  b->send({{"type", "publish"}, {"channel", "GlobalChat"}, {"text", "anyone?"}});
  // Bo seeing the line proves that it was sent out, so the silence checked next on Ace's side
  // means something.
  EXPECT_TRUE(b->waitFor([&](const json& j) { return isLine(j, bo.name + "__nsl__anyone?"); }));
  EXPECT_FALSE(a->waitFor([](const json& j) { return j.value("type", "") == "messages"; }, 300ms));
}

TEST_P(WorldChatTest, AClaimedSenderOrAnUnfitTextIsRefusedAndReachesNobody) {
  const auto ace = player("Ace"), bo = player("Bo");
  auto a = connect(ace);
  auto b = connect(bo);
  // Only Bo subscribes. The history is read here, so a messages frame found after the cases can
  // only be a live line.
  historyOf(*b, "s");
  struct Case {
    json frame;
    std::string code;
  };
  const std::vector<Case> cases = {
      {{{"message", bo.name + "__nsl__I am Bo"}}, "sender_mismatch"},
      {{{"message", "hello without a name"}}, "sender_mismatch"},
      {{{"text", std::string(201, 'x')}}, "too_long"},
      {{{"text", ""}}, "empty"},
      {{{"text", "line\nbreak"}}, "invalid_text"},
      {{{"text", "hi"}, {"channel", "Elsewhere"}}, "no_such_channel"},
  };
  int n = 0;
  for (const auto& c : cases) {
    json frame{{"type", "publish"}, {"channel", "GlobalChat"}, {"ref", "r" + std::to_string(++n)}};
    // The case is laid over a valid publish: a case with its own channel replaces GlobalChat, the
    // others keep it. The refs run from r1 upwards, so a late answer to one case is not taken for
    // that of the next.
    frame.update(c.frame);
    a->send(frame);
    const auto answer = a->waitFor([&](const json& j) { return j.value("ref", "") == frame["ref"]; });
    ASSERT_TRUE(answer) << frame.dump();
    EXPECT_EQ((*answer)["type"], "error") << frame.dump();
    EXPECT_EQ((*answer).value("code", ""), c.code) << frame.dump();
  }
  EXPECT_FALSE(a->closed());
  // One wait after the loop covers all the cases, since a line from any of them would still be
  // waiting in Bo's queue.
  EXPECT_FALSE(b->waitFor([](const json& j) { return j.value("type", "") == "messages"; }, 300ms));

  // A text of exactly the limit in code points (not bytes) goes out.
  std::string limit;
  // These two bytes are one code point, so the text has 200 code points in 400 bytes and would be
  // refused if bytes were counted.
  for (int i = 0; i < 200; ++i) limit += "\xc3\xa9";
  a->send({{"type", "publish"}, {"channel", "GlobalChat"}, {"text", limit}});
  EXPECT_TRUE(b->waitFor([&](const json& j) { return isLine(j, ace.name + "__nsl__" + limit); }));

  // After a rename through the backend the new name is the one accepted.
  const auto renamed = unique("Ace");
  // Ace's chat connection stays open during the rename, so the checks below show that the name is
  // not fixed at the moment of connecting.
  ASSERT_EQ(http().patch("/v1/me/profile", {{"displayName", renamed}}, ace.ticket).status, 200);
  a->send({{"type", "publish"}, {"channel", "GlobalChat"}, {"message", renamed + "__nsl__new name"}});
  EXPECT_TRUE(b->waitFor([&](const json& j) { return isLine(j, renamed + "__nsl__new name"); }));
  a->send({{"type", "publish"}, {"channel", "GlobalChat"}, {"message", ace.name + "__nsl__old name"}, {"ref", "old"}});
  const auto old = a->waitFor([](const json& j) { return j.value("ref", "") == "old"; });
  ASSERT_TRUE(old);
  EXPECT_EQ((*old).value("code", ""), "sender_mismatch");
}

TEST_P(WorldChatTest, AFloodIsPacedForItsSenderAlone) {
  const auto flooder = player("Flood"), quiet = player("Quiet"), listener = player("Ear");
  auto f = connect(flooder);
  auto q = connect(quiet);
  auto l = connect(listener);
  historyOf(*l, "s");
  constexpr int kFlood = 45;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kFlood; ++i)
    f->send({{"type", "publish"}, {"channel", "GlobalChat"}, {"text", "flood " + std::to_string(i)}});
  // Sent while the flood is still being read, the quiet player's line overtakes most of it.
  q->send({{"type", "publish"}, {"channel", "GlobalChat"}, {"text", "meanwhile"}});
  // The value -1 means that the quiet line has not been seen; 0 would mean that it came before the
  // whole flood.
  int floodSeen = 0, floodBeforeQuiet = -1;
  // The loop ends only when every flood line has arrived, so it also shows that pacing delays
  // lines and drops none.
  while (floodSeen < kFlood) {
    // The 5 seconds apply to each frame, not to the whole flood.
    const auto j = l->waitForType("messages", 5s);
    ASSERT_TRUE(j) << "flood lines seen: " << floodSeen;
    for (const auto& m : (*j)["messages"]) {
      const std::string text = m["message"];
      // Notes how many flood lines came before the quiet one, even when both are in the same
      // frame.
      if (text == quiet.name + "__nsl__meanwhile") floodBeforeQuiet = floodSeen;
      else if (text.rfind(flooder.name + "__nsl__flood ", 0) == 0) ++floodSeen;
    }
  }
  // With the figures given below, (45 - 5) / 40 is 1 second, and the factor 0.9 lowers the bound
  // to 0.9 seconds to allow for timing.
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // 45 frames at 40 a second after a burst of 5 take a second at least.
  EXPECT_GE(took, (kFlood - kBurst) / kRate * 0.9);
  ASSERT_GE(floodBeforeQuiet, 0) << "the quiet line never arrived";
  // Integer division makes the bound 22, so at most 21 flood lines may come first. Had both
  // senders shared one pace, the quiet line, sent last, would come near the end.
  EXPECT_LT(floodBeforeQuiet, kFlood / 2);
  EXPECT_FALSE(f->closed());
}

INSTANTIATE_TEST_SUITE_P(Engines, WorldChatTest, ::testing::Values("sqlite", "postgres"));

}  // namespace
}  // namespace orv::chattest
