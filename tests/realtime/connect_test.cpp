// Connecting: tickets, what closes a connection (and that it closes only that one), limits,
// the server time, and the realtime service beside the backend.
#include <thread>

#include "Fixture.h"
#include "HttpLogin.h"

namespace orv::rttest {
namespace {

using realtime::Writer;

// Here `cut` is the number of bytes dropped from the end, not the length that remains. It must not
// exceed the message size, because the unsigned subtraction would wrap and substr would then
// return the whole message.
std::string withLength(std::string bytes, int cut) { return bytes.substr(0, bytes.size() - static_cast<std::size_t>(cut)); }

TEST(Connect, ATicketFromTheSameSecretAuthenticates) {
  auto& srv = sharedServer();
  RealtimeClient c(srv.port());
  EXPECT_EQ(c.auth(srv.ticket("ann")), "ann");
  c.serverTime();
  EXPECT_EQ(c.next().kind, Kind::Time);
}

TEST(Connect, BadInputClosesOnlyThatConnectionWithAReason) {
  auto& srv = sharedServer();
  // A room of two that must not notice any of it.
  auto a = srv.client("calm-a"), b = srv.client("calm-b");
  a->create(gameRoom("1.0", "calm", "calm-room"));
  // The wait for Joined keeps the order: a and b are separate connections, so without it b's join
  // could reach the server before the room exists.
  ASSERT_EQ(a->expect(Kind::Joined).how, 0);
  b->join("calm-room");
  ASSERT_EQ(b->expect(Kind::Joined).how, 1);
  a->expect(Kind::PlayerEntered);

  // A well-formed request, so the cases built on it fail for one reason each: sent before auth,
  // cut short, given an extra byte, or sent as text.
  const std::string good = Writer(Kind::ServerTime).u32(1).take();
  struct Case {
    const char* name;
    bool authenticate;
    std::string bytes;
    bool binary;
    int code;
    const char* reason;
  } cases[] = {
      {"before auth", false, good, true, 1008, "authenticate first"},
      {"bad ticket", false, Writer(Kind::Auth).str("ann.99999999999.00").str("1.0").take(), true, 1008, "ticket"},
      {"expired ticket", false, Writer(Kind::Auth).str(srv.ticket("ann", -5)).str("1.0").take(), true, 1008, "ticket"},
      {"empty version", false, Writer(Kind::Auth).str(srv.ticket("ann")).str("").take(), true, 1002, "version"},
      {"unknown kind", true, std::string("\x42\x00", 2), true, 1002, "unknown message kind 0x42"},
      {"server kind", true, std::string("\x90", 1), true, 1002, "unknown message kind 0x90"},
      {"empty message", true, std::string(), true, 1002, "truncated"},
      {"truncated", true, withLength(good, 2), true, 1002, "truncated"},
      {"announced text longer than the message", true, withLength(Writer(Kind::JoinRoom).u32(1).str("room-name").take(), 3),
       true, 1002, "truncated"},
      {"trailing bytes", true, good + "x", true, 1002, "after the end"},
      {"text message", true, good, false, 1003, "text"},
      {"too long", true, Writer(Kind::RaiseEvent).u8(1).u8(0).str(std::string(20000, 'x')).take(), true, 1009, "limit"},
      {"far too long", true, std::string(200000, '\x08'), true, 1009, ""},
      {"second auth", true, Writer(Kind::Auth).str(srv.ticket("ann")).str("1.0").take(), true, 1002, "already"},
      {"bad cache option", true, Writer(Kind::RaiseEvent).u8(1).u8(7).str("").take(), true, 1002, "cache"},
      {"bad property type", true, std::string("\x0A\0\0\0\1\1\0\1k\x7A\0", 11), true, 1002, "property type"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh connection, since the server is expected to close the one before.
    // The room's two clients stay open through the whole loop.
    RealtimeClient x(srv.port());
    if (c.authenticate) x.auth(srv.ticket("bad-input"));
    x.sendRaw(c.bytes, c.binary);
    EXPECT_EQ(x.waitClosed(), c.code);
    // Only a part of the reason is compared, so the server may word the rest freely; the full text
    // is printed on failure.
    EXPECT_NE(x.closeReason().find(c.reason), std::string::npos) << x.closeReason();
  }
  // The room still carries traffic both ways.
  a->raise(5, "still here");
  EXPECT_EQ(b->expect(Kind::Event).payload, "still here");
  b->raise(6, "me too");
  EXPECT_EQ(a->expect(Kind::Event).payload, "me too");
}

TEST(Connect, ASilentConnectionIsClosedWhenItDoesNotAuthenticate) {
  // A server of its own, because the timeout is a start option. 300 ms is far below the 3 s that
  // waitClosed allows by default.
  ServerRun srv({"--realtime-auth-timeout-ms", "300"});
  RealtimeClient x(srv.port());
  // The client sends nothing at all. waitClosed answers 0 on its own timeout, so 1008 also shows
  // that the close came in time.
  EXPECT_EQ(x.waitClosed(), 1008);
  EXPECT_NE(x.closeReason().find("authentication"), std::string::npos);
}

TEST(Connect, ConnectionsPerAddressAndMessageRatesAreLimited) {
  ServerRun srv({"--realtime-conns-per-address", "2", "--realtime-msg-rate", "10", "--realtime-msg-burst", "10"});
  auto one = srv.client("one");
  // This one never authenticates, yet it takes the second of the two slots: connections count from
  // the moment they open, not from their login.
  auto two = std::make_unique<RealtimeClient>(srv.port());
  RealtimeClient three(srv.port());
  // The refusal arrives as a close code on a connection that was already made, so the constructor
  // above succeeds and the limit shows only here.
  EXPECT_EQ(three.waitClosed(), 1008);
  EXPECT_NE(three.closeReason().find("too many connections"), std::string::npos);
  two.reset();  // a slot frees once a connection ends
  std::unique_ptr<RealtimeClient> again;
  // The server notices the end of a connection in its own time, so the login is tried up to 50
  // times, 20 ms apart, which gives it about a second.
  for (int i = 0; i < 50 && !again; ++i) {
    try {
      again = srv.client("again");
    } catch (const std::exception&) {
      std::this_thread::sleep_for(20ms);  // refused: the closed one is not counted out yet
    }
  }
  ASSERT_TRUE(again) << "no connection was accepted after one closed";

  // Within the burst every request is answered; a flood beyond it closes the connection.
  for (int i = 0; i < 5; ++i) one->serverTime();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(one->next().kind, Kind::Time);
  // The 40 requests go out back to back. Even a full burst of 10, refilled at 10 a second, cannot
  // cover them.
  for (int i = 0; i < 40; ++i) one->serverTime();
  EXPECT_EQ(one->waitClosed(), 1008);
  EXPECT_NE(one->closeReason().find("too many messages"), std::string::npos);
}

TEST(Connect, ServerTimeIsMillisecondsInThirtyTwoBitsAndWraps) {
  // Put the server clock 400 ms before the 32-bit wrap.
  const auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  // Chosen so that the clock plus the offset is 400 short of a multiple of 2^32. If the clock's
  // remainder is 1000, the offset is 4294965896 and the low 32 bits read 4294966896. The offset is
  // negative when the remainder is above 2^32 - 400.
  const long long offset = (1LL << 32) - 400 - (nowMs % (1LL << 32));
  ServerRun srv({"--server-time-offset-ms", std::to_string(offset)});
  auto c = srv.client("clock");
  c->serverTime();
  const auto before = c->next().serverTime;
  // Holds only while the clock has not wrapped, so the server start, the login and this first
  // answer must together fit in the 400 ms.
  EXPECT_GT(before, 0xFFFFFFFFu - 2000u);
  // Twice the 400 ms that were left at the start, so the second reading falls after the wrap
  // however early the first one was.
  std::this_thread::sleep_for(800ms);
  c->serverTime();
  const auto after = c->next().serverTime;
  EXPECT_LT(after, 2000u);  // wrapped
  // Differences in 32-bit arithmetic stay right across the wrap.
  const auto elapsed = static_cast<std::int32_t>(after - before);
  // With before = 4294967196, which is 100 short of the wrap, and after = 700, the unsigned
  // difference wraps to 800. The lower bound sits a little under the 800 ms sleep and the upper
  // one leaves room for a slow machine.
  EXPECT_GE(elapsed, 750);
  EXPECT_LE(elapsed, 3000);
}

TEST(Connect, PlainServerRunsBackendAndRealtimeAndALoginTicketWorks) {
  ServerRun srv({"--workers", "1"}, "");
  // The backend's line first, the chat's, then the realtime one.
  ASSERT_EQ(srv.lines().size(), 3u);
  // rfind with position 0 can match only at the start, so this is a prefix test; the address after
  // it is free to vary. The size assertion above keeps the three indexes in range.
  EXPECT_EQ(srv.lines()[0].rfind("listening http://", 0), 0u);
  EXPECT_EQ(srv.lines()[1].rfind("chat ws://", 0), 0u);
  EXPECT_EQ(srv.lines()[2].rfind("realtime ws://", 0), 0u);
  // The login goes to the HTTP port and its ticket is then used on the realtime port, so both
  // services must agree on the ticket and on the player id.
  const auto [player, ticket] = deviceLogin(srv.httpPort(), "rt-device-1");
  ASSERT_FALSE(ticket.empty());
  RealtimeClient c(srv.port());
  EXPECT_EQ(c.auth(ticket), player);
}

}  // namespace
}  // namespace orv::rttest
