// Logins, tickets, who may read what, and the HTTP layer's refusals.
#include "Suite.h"

namespace orv::servertest {
namespace {

using nlohmann::json;
using AuthTest = BackendTest;

// The first login creates the account; the second sends create false and must still reach it,
// which shows that the device id is enough to find the player.
TEST_P(AuthTest, DeviceLoginCreatesOnceThenFindsTheSameAccount) {
  const auto device = unique("phone");
  const auto first = http().post("/v1/auth/device", {{"deviceId", device}, {"deviceName", "Pixel"}, {"create", true}});
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_TRUE(first.json["created"].get<bool>());
  const auto id = first.json["playerId"].get<std::string>();
  const auto again = http().post("/v1/auth/device", {{"deviceId", device}, {"deviceName", "Pixel"}, {"create", false}});
  ASSERT_EQ(again.status, 200);
  EXPECT_FALSE(again.json["created"].get<bool>());
  EXPECT_EQ(again.json["playerId"], id);
  // A new account starts as a guest named from its id, with the starting coins.
  const auto profile = http().get("/v1/me/profile", again.json["ticket"]);
  // The name joins the id's first three characters with the three before its last one: an id
  // ABCDEFGH would give GuestABCEFG.
  EXPECT_EQ(profile.json["displayName"], "Guest" + id.substr(0, 3) + id.substr(id.size() - 4, 3));
  EXPECT_EQ(http().get("/v1/me/currency", again.json["ticket"]).json, json({{"CH", kStartingCoins}}));

  const auto unknown = http().post("/v1/auth/device", {{"deviceId", unique("nobody")}, {"create", false}});
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(unknown.json["error"]["code"], "account_not_found");
}

TEST_P(AuthTest, MalformedLoginsAreRefusedWithTheFieldNamed) {
  struct Case {
    // An empty field means the error's field must be null, as no single field is at fault when the
    // body is not a JSON object.
    std::string body, field;
  } cases[] = {{"{not json", ""},
               {"[1, 2]", ""},
               {R"({"deviceName": "x", "create": true})", "deviceId"},
               {R"({"deviceId": 17, "create": true})", "deviceId"},
               {R"({"deviceId": "", "create": true})", "deviceId"},
               {R"({"deviceId": "d", "create": "yes"})", "create"},
               {R"({"deviceId": ")" + std::string(200, 'a') + R"(", "create": true})", "deviceId"}};
  for (const auto& c : cases) {
    // Sent as raw text through request(), because the first body is not valid JSON and could not
    // be built as a json value.
    const auto r = http().request("POST", "/v1/auth/device", c.body);
    EXPECT_EQ(r.status, 400) << c.body;
    ASSERT_TRUE(r.json.contains("error")) << r.body;
    const auto& e = r.json["error"];
    EXPECT_TRUE(e["code"].is_string() && e["message"].is_string());
    if (c.field.empty()) EXPECT_TRUE(e["field"].is_null()) << c.body;
    else EXPECT_EQ(e["field"], c.field) << c.body;
  }
}

TEST_P(AuthTest, CallsWithoutAValidTicketAreRefused) {
  const auto p = login();
  auto tampered = p.ticket;
  tampered[0] = tampered[0] == 'A' ? 'B' : 'A';  // another player id under the same signature
  for (const std::string& ticket : {std::string(), std::string("garbage"), tampered, p.ticket + "0"}) {
    const auto r = http().get("/v1/me/data", ticket);
    EXPECT_EQ(r.status, 401) << ticket;
    EXPECT_EQ(r.json["error"]["code"], "unauthorized");
  }
  EXPECT_EQ(http().request("GET", "/v1/me/data", {}, {}, {{"Authorization", "Basic abc"}}).status, 401);
  // The untouched ticket still works, so the refusals come from the alterations and not from the
  // account.
  EXPECT_EQ(http().get("/v1/me/data", p.ticket).status, 200);
}

TEST_P(AuthTest, APlayerReadsOnlyTheirOwnDataAndOthersPublicKeys) {
  const auto a = login(), b = login();
  // One key that others may read and one that they may not; the reads below tell the two apart.
  ASSERT_EQ(http().patch("/v1/me/data", {{"set", {{"com.vantorel.gameswon", "12"}, {"rewards", "[secret]"}}}}, b.ticket)
                .status,
            200);
  EXPECT_EQ(http().get("/v1/players/" + b.id + "/data", b.ticket).json["data"]["rewards"], "[secret]");

  // Asking for everything is refused outright, not answered with the public keys only.
  const auto refused = http().get("/v1/players/" + b.id + "/data", a.ticket);
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.json["error"]["code"], "forbidden");
  EXPECT_EQ(http().get("/v1/players/" + b.id + "/data?keys=rewards", a.ticket).status, 403);
  EXPECT_EQ(http().patch("/v1/players/" + b.id + "/data", {{"set", {{"rewards", "x"}}}}, a.ticket).status, 403);
  const auto pub = http().get("/v1/players/" + b.id + "/data?keys=com.vantorel.gameswon", a.ticket);
  ASSERT_EQ(pub.status, 200);
  EXPECT_EQ(pub.json["data"], json({{"com.vantorel.gameswon", "12"}}));
  EXPECT_EQ(http().get("/v1/me/data", b.ticket).json["data"]["rewards"], "[secret]");  // unchanged
}

TEST_P(AuthTest, PlayerDataUpdatesAMapAndRejectsBadValuesWhole) {
  const auto p = login();
  ASSERT_EQ(http().patch("/v1/me/data", {{"set", {{"a", "1"}, {"b", "2"}}}}, p.ticket).status, 200);
  ASSERT_EQ(http().patch("/v1/me/data", {{"set", {{"b", "3"}}}}, p.ticket).status, 200);
  // The first bad body pairs a valid "c" with a number where a string is needed; the final read
  // has no "c", so nothing of a refused patch is stored.
  for (const auto& bad : {json{{"set", {{"c", "4"}, {"d", 5}}}}, json{{"set", "x"}}, json{{"nothing", 1}}}) {
    const auto r = http().patch("/v1/me/data", bad, p.ticket);
    EXPECT_EQ(r.status, 400) << bad.dump();
  }
  EXPECT_EQ(http().get("/v1/me/data", p.ticket).json["data"], json({{"a", "1"}, {"b", "3"}}));
}

TEST_P(AuthTest, OversizedAndBrokenRequestsGetJsonErrors) {
  const auto p = login();
  // One value of 70 * 1024 = 71680 characters; the read below must then find the player's data
  // still empty.
  const json big = {{"set", {{"k", std::string(70 * 1024, 'x')}}}};
  const auto r = http().patch("/v1/me/data", big, p.ticket);
  EXPECT_EQ(r.status, 413);
  EXPECT_EQ(r.json["error"]["code"], "too_large");
  EXPECT_EQ(http().get("/v1/me/data", p.ticket).json["data"], json::object());

  // These bytes are no HTTP request line, so they go out through raw(), and the reply is searched
  // as text for the status.
  const auto garbage = http().raw("THIS IS NOT HTTP\r\n\r\n");
  EXPECT_NE(garbage.find("400"), std::string::npos) << garbage;
  // An unknown path gives 404, while a known path with a method it does not take gives 405.
  EXPECT_EQ(http().get("/v1/nowhere", p.ticket).status, 404);
  EXPECT_EQ(http().request("DELETE", "/v1/me/data", {}, p.ticket).status, 405);
  EXPECT_EQ(http().get("/health").json, json({{"ok", true}}));
}

TEST_P(AuthTest, LoginsArePerAddressRateLimited) {
  auto inst = freshInstance();
  inst->start({"--login-rate", "1", "--login-burst", "3"});
  HttpClient client(inst->process->port());
  int limited = 0;
  for (int i = 0; i < 6; ++i) {
    const auto r = client.post("/v1/auth/device", {{"deviceId", unique("rl")}, {"create", true}});
    if (r.status == 429) {
      ++limited;
      EXPECT_EQ(r.json["error"]["code"], "rate_limited");
    }
  }
  // Of six quick logins the burst covers three, and the bound leaves room for one more allowed by
  // the refill: 6 - 3 - 1 = 2.
  EXPECT_GE(limited, 2);
}

TEST_P(AuthTest, TicketsOutliveARestartAndShutdownIsClean) {
  auto inst = freshInstance();
  inst->start();
  EXPECT_TRUE(inst->process->firstLine().rfind("listening http://127.0.0.1:", 0) == 0);
  const auto r = HttpClient(inst->process->port()).post("/v1/auth/device", {{"deviceId", "d"}, {"create", true}});
  const auto ticket = r.json["ticket"].get<std::string>();
  // An exit status of 0 means the server ended by itself after SIGTERM; stop() answers -1 when it
  // had to kill it.
  EXPECT_EQ(inst->process->stop(), 0);
  // The same data folder and database are used again, but the port can differ, so a new client is
  // made from it.
  inst->start();
  EXPECT_EQ(HttpClient(inst->process->port()).get("/v1/me/data", ticket).status, 200);
}

// Each test runs once per value; the fixture compares the value with "postgres" and treats any
// other as SQLite.
INSTANTIATE_TEST_SUITE_P(Engines, AuthTest, ::testing::Values("sqlite", "postgres"));

}  // namespace
}  // namespace orv::servertest
