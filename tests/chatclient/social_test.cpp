// Two headless games against a real orvanel-server: each has its own backend session, chat
// connection and realtime client. They become friends through the backend's request and
// acceptance with the chat's notices, see each other's presence, exchange world and private
// messages, and one invites the other into a friend room where they meet and send quick
// messages through the match's events.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "SocialServer.h"
#include "game/social/ChatComponent.h"
#include "game/social/FriendsController.h"
#include "game/social/MatchMakerFriends.h"
#include "host/crypto/OpenSslCrypto.h"
#include "host/headless/ManualClock.h"
#include "host/headless/OnlineDevice.h"
#include "host/net/CurlHttpClient.h"
#include "host/net/GameLogin.h"
#include "host/net/HttpBackendClient.h"
#include "host/net/WsChatClient.h"
#include "host/net/WsRealtimeClient.h"

namespace orv::chatclienttest {
namespace {

constexpr float DT = 0.05f;

// One game: its backend session, chat, friends list and, once asked for, a matchmaking device.
struct Game {
  Game(const SocialServer& server, const OnlineSeatLogin& seat, FriendsManager& manager)
      : backend(http, server.HttpUrl()),
        chat(chatClient, ChatHooks{{}, [this] { friends.Load(); }, {}}),
        friends(&backend, chat, manager, [] { return static_cast<int64_t>(std::time(nullptr)); }),
        login(seat) {
    backend.UseTicket(seat.ticket);
    chat.Connect({server.ChatUrl(), seat.ticket});
  }
  void Frame() {
    http.DrainCompletions();
    chat.Service();
    if (device) device->Frame(DT);
  }
  void MakeDevice(const SocialServer& server, const IClock& clock, uint64_t seed) {
    device = std::make_unique<OnlineDevice>(std::make_unique<WsRealtimeClient>(),
                                            RealtimeSettings{server.RealtimeUrl(), "1.0", login.ticket, login.playerId},
                                            clock, login.name, seed);
    device->titleFlags.disableAiCompletely = true;
    device->backendId = login.playerId;
  }
  const FriendRow* Row(const std::string& id) {
    for (const auto& r : friends.Rows())
      if (r.who.backendId == id) return &r;
    return nullptr;
  }

  CurlHttpClient http;
  HttpBackendClient backend;
  WsChatClient chatClient;
  ChatComponent chat;
  FriendsController friends;
  OnlineSeatLogin login;
  std::unique_ptr<OnlineDevice> device;
};

class SocialFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InstallOpenSslCrypto();
    server_ = new SocialServer();
    for (const char* name : {"Ann", "Bo_b", "Cyd"}) {
      dirs_.push_back(TempDir());
      std::string why;
      auto login = LoginGameFolder(server_->HttpUrl(), dirs_.back(), ORVANEL_DATA_SOURCE_DIR, name, why);
      ASSERT_TRUE(login) << why;
      logins_.push_back(*login);
      // The display name the chat builds its texts from.
      CurlHttpClient http;
      HttpBackendClient b(http, server_->HttpUrl());
      b.UseTicket(login->ticket);
      bool done = false;
      b.UpdateProfile(std::string(name), std::nullopt, [&](const BackendResult<NoValue>& r) {
        EXPECT_TRUE(r.ok()) << name << ": " << (r.ok() ? "" : r.error->Report());
        done = true;
      });
      for (int i = 0; i < 2000 && !done; ++i) {
        http.DrainCompletions();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
    for (const auto& d : dirs_) std::filesystem::remove_all(d);
  }
  std::unique_ptr<Game> MakeGame(size_t i, FriendsManager& m) { return std::make_unique<Game>(*server_, logins_[i], m); }

  // Frames of every game until done() or seconds of real time pass; whether done() held.
  bool RunUntil(std::vector<Game*> games, const std::function<bool()>& done, double seconds = 10.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      clock_.Tick(DT);
      for (auto* g : games) g->Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  static SocialServer* server_;
  static std::vector<std::string> dirs_;
  static std::vector<OnlineSeatLogin> logins_;
  ManualClock clock_;
};

SocialServer* SocialFixture::server_ = nullptr;
std::vector<std::string> SocialFixture::dirs_;
std::vector<OnlineSeatLogin> SocialFixture::logins_;

TEST_F(SocialFixture, FriendsPresencePrivateMessagesAndAnInvitationIntoAMatch) {
  FriendsManager ma, mb;
  auto a = MakeGame(0, ma), b = MakeGame(1, mb);
  const std::string aId = logins_[0].playerId, bId = logins_[1].playerId;
  ASSERT_TRUE(RunUntil({a.get(), b.get()}, [&] { return a->chat.Connected() && b->chat.Connected(); }));
  EXPECT_EQ(a->chat.MyName(), "Ann");

  // Strangers cannot message each other: the service refuses, nothing arrives.
  a->chat.SendMessage(bId, "before we are friends");

  // Ann asks; Bo_b gets the notice as a challenge popup and sees the entry waiting for an answer.
  std::optional<bool> requested;
  a->friends.Request(bId, [&](bool ok) { requested = ok; });
  ASSERT_TRUE(RunUntil({a.get(), b.get()}, [&] { return requested.has_value() && !b->chat.Challenges().empty(); }));
  EXPECT_TRUE(*requested);
  EXPECT_TRUE(ma.hasSent(bId));
  const ChallengeNotice notice = b->chat.Challenges().front();
  EXPECT_TRUE(notice.isRequest);
  EXPECT_EQ(notice.text, "Ann has sent you a friend request");
  EXPECT_EQ(notice.senderId, aId);
  EXPECT_TRUE(b->chat.Conversation(aId).empty());
  b->friends.Load();
  ASSERT_TRUE(RunUntil({a.get(), b.get()}, [&] { return b->Row(aId) && a->Row(bId); }));
  EXPECT_TRUE(b->Row(aId)->acceptVisible);
  EXPECT_EQ(b->Row(aId)->statusText, "");
  EXPECT_EQ(a->Row(bId)->statusText, "Requested");
  EXPECT_FALSE(a->Row(bId)->inviteVisible);

  // Bo_b accepts from the popup: both lists show a friend, and each sees the other online.
  std::optional<bool> accepted;
  b->friends.Accept(aId, [&](bool ok) { accepted = ok; });
  ASSERT_TRUE(RunUntil({a.get(), b.get()}, [&] {
    const FriendRow* ra = a->Row(bId);
    const FriendRow* rb = b->Row(aId);
    return accepted && ra && ra->inviteVisible && ra->online && rb && rb->inviteVisible && rb->online;
  })) << "accepted " << accepted.value_or(false);
  EXPECT_TRUE(b->chat.Challenges().empty());  // the answered notice is put away
  EXPECT_EQ(MarkFor(mb, aId), FriendMark::Friends);

  // Presence follows focus.
  b->chat.OnFocus(false);
  ASSERT_TRUE(RunUntil({a.get(), b.get()}, [&] { return a->Row(bId)->statusText == "Offline"; }));
  b->chat.OnFocus(true);
  ASSERT_TRUE(RunUntil({a.get(), b.get()}, [&] { return a->Row(bId)->statusText == "Online"; }));

  // A private message, unread until read.
  ASSERT_TRUE(a->chat.SendMessage(bId, "fancy a game?"));
  ASSERT_TRUE(RunUntil({a.get(), b.get()}, [&] { return b->chat.Unread(aId) == 1; }));
  ASSERT_EQ(b->chat.Conversation(aId).size(), 1u);
  EXPECT_EQ(b->chat.Conversation(aId).back().text, "fancy a game?");
  EXPECT_EQ(b->Row(aId)->unread, 1);

  // The invitation: Ann hosts the friend room and the chat carries its catalogue id; Bo_b's
  // acceptance joins the room named after the inviter, and the match starts on both.
  a->MakeDevice(*server_, clock_, 11);
  b->MakeDevice(*server_, clock_, 12);
  a->device->Open(true);
  // The page lists the friend online, and follows presence while it is shown.
  MatchMakerFriends page(a->device->MatchMaker(), a->chat, a->friends);
  a->device->onInvitationRoomReady = [&](const std::string&) { page.OnInvitationRoomReady(); };
  ASSERT_EQ(a->device->MatchMaker().View().friends.size(), 1u);
  EXPECT_EQ(a->device->MatchMaker().View().friends[0].presence, "Online");
  b->chat.OnFocus(false);
  ASSERT_TRUE(RunUntil({a.get(), b.get()}, [&] { return a->device->MatchMaker().View().friends[0].presence == "Offline"; }));
  b->chat.OnFocus(true);
  page.Invite(bId);
  ASSERT_TRUE(RunUntil({a.get(), b.get()}, [&] { return !b->chat.Challenges().empty(); }, 15.0));
  const ChallengeNotice invite = b->chat.Challenges().front();
  b->chat.Challenges().pop_front();
  EXPECT_FALSE(invite.isRequest);
  EXPECT_EQ(invite.text, "Ann would like to play with you");
  ASSERT_EQ(invite.roomId, b->device->room.id);
  b->device->Open(true);
  b->device->MatchMaker().AcceptInvitation(invite.senderId);
  ASSERT_TRUE(RunUntil({a.get(), b.get()}, [&] { return !a->device->turnTables.empty() && !b->device->turnTables.empty(); },
                       40.0));
  EXPECT_EQ(a->device->MatchMaker().hostRoomID(), aId);

  // Quick messages travel as the match's events and show on the other device.
  a->device->Connection().SendEmoji(3);
  b->device->Connection().SendTextMessage(11);
  ASSERT_TRUE(RunUntil({a.get(), b.get()}, [&] { return !a->device->received.empty() && !b->device->received.empty(); }));
  EXPECT_EQ(b->device->received, std::vector<std::string>{"emoji 3"});
  EXPECT_EQ(a->device->received, std::vector<std::string>{"text 11"});
  a->device.reset();
  b->device.reset();
}

TEST_F(SocialFixture, WorldChatReachesEveryoneAndALaterPlayerGetsTheHistory) {
  FriendsManager ma, mc;
  auto a = MakeGame(0, ma);
  ASSERT_TRUE(RunUntil({a.get()}, [&] { return a->chat.Connected(); }));
  ASSERT_TRUE(a->chat.SendToWorldChat("first"));
  ASSERT_TRUE(a->chat.SendToWorldChat("second"));
  ASSERT_TRUE(RunUntil({a.get()}, [&] { return a->chat.Lines().size() >= 2 && a->chat.Lines().back().text == "second"; }));
  EXPECT_EQ(a->chat.Lines().back().name, "Ann");

  auto c = MakeGame(2, mc);
  ASSERT_TRUE(RunUntil({a.get(), c.get()}, [&] { return c->chat.msgLength() >= 2; }));
  const auto& lines = c->chat.Lines();
  EXPECT_EQ(lines[lines.size() - 2].text, "first");
  EXPECT_EQ(lines.back().text, "second");
  EXPECT_NE(c->chat.msgs().find("<color=#fff045>Ann</color> : <color=#02fbd2>second</color>"), std::string::npos);
  EXPECT_TRUE(c->chat.WorldUnread());
  // A line from the newcomer reaches the first player as a batch of one.
  ASSERT_TRUE(c->chat.SendToWorldChat("hi all"));
  ASSERT_TRUE(RunUntil({a.get(), c.get()}, [&] { return a->chat.Lines().back().text == "hi all"; }));
  EXPECT_EQ(a->chat.Lines().back().name, "Cyd");
  EXPECT_EQ(a->chat.msgLength(), 1);
}

}  // namespace
}  // namespace orv::chatclienttest

namespace orv::chatclienttest {
namespace {

TEST_F(SocialFixture, ARequestToAnAbsentPlayerArrivesWhenTheyConnect) {
  FriendsManager mb, mc;
  const std::string bId = logins_[1].playerId, cId = logins_[2].playerId;
  auto c = MakeGame(2, mc);
  ASSERT_TRUE(RunUntil({c.get()}, [&] { return c->chat.Connected(); }));
  std::optional<bool> requested;
  c->friends.Request(bId, [&](bool ok) { requested = ok; });
  ASSERT_TRUE(RunUntil({c.get()}, [&] { return requested.has_value(); }));
  ASSERT_TRUE(*requested);
  // Let the notice reach the service before the receiver comes.
  RunUntil({c.get()}, [] { return false; }, 0.3);
  auto b = MakeGame(1, mb);
  ASSERT_TRUE(RunUntil({b.get(), c.get()}, [&] { return !b->chat.Challenges().empty(); }));
  EXPECT_TRUE(b->chat.Challenges().front().isRequest);
  EXPECT_EQ(b->chat.Challenges().front().senderId, cId);
  EXPECT_EQ(b->chat.Challenges().front().text, "Cyd has sent you a friend request");
}

}  // namespace
}  // namespace orv::chatclienttest
