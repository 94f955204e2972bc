// Private notices kept for an offline receiver, who may message whom, invitations that expire,
// presence between friends, and pushes from the backend's outbox.
#include "Suite.h"

namespace orv::chattest {
namespace {

using nlohmann::json;
using PrivateTest = ChatTest;

// Skips every frame until one carries the same ref, so frame must have a ref, and one not used
// before on this connection. When nothing comes in time the result is a null json, and a check
// such as ["delivered"] then fails by comparison instead of dereferencing an empty optional.
json answerTo(WsClient& c, const json& frame) {
  c.send(frame);
  const auto a = c.waitFor([&](const json& j) { return j.value("ref", "") == frame["ref"]; });
  return a ? *a : json();
}

// The extra fields are merged last: {{"roomId", 3}} on an invite gives type, ref, to, kind and
// roomId, and an extra field named like a base one would replace it.
json privateFrame(const std::string& ref, const Player& to, const std::string& kind, const json& extra = json::object()) {
  json f{{"type", "private"}, {"ref", ref}, {"to", to.id}, {"kind", kind}};
  f.update(extra);
  return f;
}

TEST_P(PrivateTest, NoticesForAnOfflineReceiverArriveWhenItConnects) {
  const auto ace = player("Ace"), bo = player("Bo"), cy = player("Cy");
  befriend(ace, bo);
  ASSERT_EQ(http().post("/v1/me/friends/" + ace.id + "/request", json::object(), cy.ticket).status, 200);
  auto a = connect(ace);
  {
    auto c = connect(cy);
    EXPECT_EQ(answerTo(*c, privateFrame("r", ace, "request"))["delivered"], "online");
    const auto got = a->waitForType("private");
    ASSERT_TRUE(got);
    EXPECT_EQ((*got)["from"], cy.id);
    EXPECT_EQ((*got)["kind"], "request");
    EXPECT_EQ((*got)["message"], cy.name + " has sent you a friend request");
    EXPECT_EQ((*got)["kept"], false);
  }
  // Bo has not connected so far, hence "kept" each time. Each answer is awaited before the next
  // frame is sent, which fixes the order that the checks by index rely on.
  EXPECT_EQ(answerTo(*a, privateFrame("1", bo, "text", {{"text", "are you there?"}}))["delivered"], "kept");
  EXPECT_EQ(answerTo(*a, privateFrame("2", bo, "invite", {{"roomId", 3}}))["delivered"], "kept");
  EXPECT_EQ(answerTo(*a, privateFrame("3", bo, "accepted"))["delivered"], "kept");

  auto b = connect(bo);
  std::vector<json> kept;
  for (int i = 0; i < 3; ++i) {
    auto m = b->waitForType("private");
    // Stops the test before an empty optional is dereferenced, so kept holds three entries once
    // the loop is done.
    ASSERT_TRUE(m) << "kept message " << i;
    kept.push_back(*m);
  }
  for (const auto& m : kept) {
    EXPECT_EQ(m["from"], ace.id);
    EXPECT_EQ(m["fromName"], ace.name);
    EXPECT_EQ(m["kept"], true);
  }
  EXPECT_EQ(kept[0]["message"], "are you there?");
  // The room id travels twice: at the end of the text after an underscore, so room 3 gives
  // "you_3", and in its own roomId field.
  EXPECT_EQ(kept[1]["message"], ace.name + " would like to play with you_3");
  EXPECT_EQ(kept[1]["roomId"], 3);
  EXPECT_EQ(kept[2]["message"], ace.name + " is now your friend");

  // Taken once: a second connection gets none of them again.
  b = connect(bo);
  // Absence can only be shown by waiting, so a passing run spends the full 300 ms here.
  EXPECT_FALSE(b->waitForType("private", 300ms));

  // Online, the receiver gets it at once.
  EXPECT_EQ(answerTo(*a, privateFrame("4", bo, "text", {{"text", "now?"}}))["delivered"], "online");
  const auto live = b->waitForType("private");
  ASSERT_TRUE(live);
  EXPECT_EQ((*live)["message"], "now?");
}

TEST_P(PrivateTest, OnlyFriendsAreMessagedAndARequestNoticeFollowsARequest) {
  const auto ace = player("Ace"), bo = player("Bo"), stranger = player("Zed"), asked = player("Ask");
  befriend(ace, bo);
  // This request stays unanswered, which puts Ask between stranger and friend: the invitation to
  // Ask is refused below, while the request notice with ref 7 is accepted.
  ASSERT_EQ(http().post("/v1/me/friends/" + asked.id + "/request", json::object(), ace.ticket).status, 200);
  auto a = connect(ace);
  struct Case {
    json frame;
    std::string code;
  };
  // These frames are well formed but not allowed, so they get an error answer and the connection
  // stays open: all of them, and the request after them, go over the same one.
  const std::vector<Case> cases = {
      {privateFrame("1", stranger, "text", {{"text", "hi"}}), "not_friends"},
      {privateFrame("2", stranger, "invite", {{"roomId", 1}}), "not_friends"},
      {privateFrame("3", bo, "request"), "not_friends"},               // already friends
      {privateFrame("4", asked, "invite", {{"roomId", 1}}), "not_friends"},  // not yet accepted
      {privateFrame("5", ace, "text", {{"text", "me"}}), "invalid_receiver"},
      {privateFrame("6", bo, "text", {{"text", std::string(201, 'y')}}), "too_long"},
  };
  for (const auto& c : cases) {
    const auto answer = answerTo(*a, c.frame);
    EXPECT_EQ(answer.value("type", ""), "error") << c.frame.dump();
    EXPECT_EQ(answer.value("code", ""), c.code) << c.frame.dump();
  }
  EXPECT_EQ(answerTo(*a, privateFrame("7", asked, "request")).value("type", ""), "ok");
}

TEST_P(PrivateTest, AnInvitationOlderThanAMinuteIsDropped) {
  // The test restarts its server with a shifted clock, so it uses an instance of its own.
  auto inst = freshInstance();
  inst->start();
  servertest::HttpClient api(inst->process->httpPort());
  const auto ace = player(api, "Ace"), bo = player(api, "Bo");
  befriend(api, ace, bo);
  {
    auto a = connect(ace, inst->process->chatPort());
    EXPECT_EQ(answerTo(*a, privateFrame("1", bo, "invite", {{"roomId", 7}}))["delivered"], "kept");
    EXPECT_EQ(answerTo(*a, privateFrame("2", bo, "text", {{"text", "still here"}}))["delivered"], "kept");
  }
  // The same database a minute and a bit later.
  inst->start({"--clock-offset", "61"});
  // The chat port is read again after the second start, not carried over from the first. The api
  // client was built with the earlier port and is not used past this point.
  auto b = connect(bo, inst->process->chatPort());
  const auto m = b->waitForType("private");
  ASSERT_TRUE(m);
  // The invitation was sent first, so had it survived it would be expected ahead of the text and
  // fail this check; the wait below rules out that it comes later.
  EXPECT_EQ((*m)["message"], "still here");
  EXPECT_FALSE(b->waitForType("private", 300ms));
}

TEST_P(PrivateTest, PresenceOfFriendsIsAnsweredAndItsChangesPushed) {
  const auto ace = player("Ace"), bo = player("Bo"), stranger = player("Zed");
  befriend(ace, bo);
  auto a = connect(ace);
  auto z = connect(stranger);
  // One friend and one stranger in the same request: the answer is split, with the friend under
  // statuses and the stranger's id under refused, instead of failing as a whole.
  const auto first = answerTo(*a, {{"type", "presence.subscribe"}, {"ref", "w"}, {"ids", {bo.id, stranger.id}}});
  ASSERT_EQ(first.value("type", ""), "presence") << first.dump();
  // Bo has no connection yet, hence status 0. The whole array is compared, so an entry for the
  // stranger would fail here too.
  EXPECT_EQ(first["statuses"], json::parse(R"([{"id":")" + bo.id + R"(","status":0}])"));
  EXPECT_EQ(first["refused"], json::array({stranger.id}));

  // Takes the next presence frame without a ref, which is a pushed change and not the answer to a
  // request. Each call uses up one push, so calls must follow the changes in order. It gives -1
  // when none came, which equals none of the statuses expected below.
  const auto statusOfBo = [&](WsClient& c) -> int {
    const auto j = c.waitFor([&](const json& f) { return f.value("type", "") == "presence" && !f.contains("ref"); });
    if (!j) return -1;
    EXPECT_EQ((*j)["statuses"][0]["id"], bo.id);
    return (*j)["statuses"][0]["status"];
  };
  auto b = connect(bo);
  // Connecting is enough to become 2; Bo has not sent presence.set yet.
  EXPECT_EQ(statusOfBo(*a), 2);
  // Each change is seen by Ace before the next one is made, so every push can be matched to its
  // cause.
  b->send({{"type", "presence.set"}, {"status", 0}});
  EXPECT_EQ(statusOfBo(*a), 0);
  b->send({{"type", "presence.set"}, {"status", 2}});
  EXPECT_EQ(statusOfBo(*a), 2);
  b->close();
  // Closing the connection reports the same 0 as setting it by hand.
  EXPECT_EQ(statusOfBo(*a), 0);
  // The player who was refused hears nothing of it.
  EXPECT_FALSE(z->waitForType("presence", 200ms));
}

TEST_P(PrivateTest, LetsPlayPushesReachAConnectedFriendAtOnceAndAnOfflineOneOnConnecting) {
  const auto ace = player("Ace"), bo = player("Bo"), cy = player("Cy");
  befriend(ace, bo);
  befriend(cy, ace);
  auto b = connect(bo);
  const auto queued = http().post("/v1/me/push/lets-play", json::object(), ace.ticket);
  ASSERT_EQ(queued.status, 200);
  // The count is 2 because it covers both friends, Bo who is connected and Cy who is not.
  EXPECT_EQ(queued.json["queued"], 2);
  const auto push = b->waitForType("push");
  ASSERT_TRUE(push);
  EXPECT_EQ((*push)["subject"], "Let's Play");
  EXPECT_EQ((*push)["body"], ace.name + " is online. Lets challenge them.");
  EXPECT_EQ((*push)["from"], ace.id);

  // Cy connects only after the push was queued and Bo has received one, so this copy must have
  // been held until now.
  auto c = connect(cy);
  const auto kept = c->waitForType("push");
  ASSERT_TRUE(kept);
  EXPECT_EQ((*kept)["body"], ace.name + " is online. Lets challenge them.");
  // Delivered once only.
  b = connect(bo);
  EXPECT_FALSE(b->waitForType("push", 300ms));
}

INSTANTIATE_TEST_SUITE_P(Engines, PrivateTest, ::testing::Values("sqlite", "postgres"));

}  // namespace
}  // namespace orv::chattest
