// Title data, operator commands, content files, news, tournaments, profile, friends and pushes.
#include <fstream>
#include <sstream>

#include "Suite.h"

namespace orv::servertest {
namespace {

using nlohmann::json;
using TitleSocialTest = BackendTest;

// The file is opened in binary mode so that its bytes can be compared with a response body
// unchanged. The open is not checked: a path that can't be read gives an empty string, which then
// shows up as a mismatch in the comparison.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_P(TitleSocialTest, TitleDataAnswersOnlyAskedKeysThatExistAndHonoursVisibility) {
  const auto pub = http().get("/v1/title-data?keys=Version,CueStickFileVersion,CrossRoomMatch,DisableAI,Missing1,Missing2");
  ASSERT_EQ(pub.status, 200);
  // Six keys are asked for and four come back. A key with no value is left out of the answer
  // rather than returned as null.
  EXPECT_EQ(pub.json["data"].size(), 4u);
  EXPECT_EQ(pub.json["data"]["Version"], "1.0");
  EXPECT_FALSE(pub.json["data"].contains("Missing1"));

  // The operator's command on the live database: internal keys need a ticket, secret ones never leave.
  const auto inside = unique("Inside"), hidden = unique("Hidden");
  std::string out;
  // The shared options go in front of the caller's arguments, so what follows "admin" is exactly
  // what the test passes in. Directory and database are the ones held in shared_, which is why a
  // value set here shows up in the HTTP answers below.
  const auto admin = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--data-dir", shared_->dataDir, "--db", shared_->db, "--log-level", "warn", "admin"});
    return runServerCommand(args, out);
  };
  ASSERT_EQ(admin({"title-data", "set", inside, "42", "--visibility", "internal"}), 0) << out;
  ASSERT_EQ(admin({"title-data", "set", hidden, "pw", "--visibility", "secret"}), 0) << out;
  const auto p = login();
  // One query serves all three requests, so their answers can differ only by route and ticket.
  const auto q = "?keys=Version," + inside + "," + hidden;
  EXPECT_EQ(http().get("/v1/title-data" + q).json["data"], json({{"Version", "1.0"}}));
  EXPECT_EQ(http().get("/v1/title-data/internal" + q).status, 401);
  // With a ticket the internal value appears, but the secret key is still dropped without an
  // error, just like a key that doesn't exist.
  EXPECT_EQ(http().get("/v1/title-data/internal" + q, p.ticket).json["data"], json({{"Version", "1.0"}, {inside, "42"}}));

  ASSERT_EQ(http().patch("/v1/me/data", {{"set", {{"ReadNews", "welcome"}}}}, p.ticket).status, 200);
  ASSERT_EQ(admin({"player", "data", p.id}), 0);
  // The parse takes the whole of out, so the string must hold nothing but the JSON of the command
  // just run, although the earlier commands shared it.
  EXPECT_EQ(json::parse(out)["data"]["ReadNews"], "welcome");
  EXPECT_NE(admin({"player", "data", "NOSUCHPLAYER"}), 0);
}

TEST_P(TitleSocialTest, ContentFilesHaveDownloadAddressesServedByTheServer) {
  const auto p = login();
  const auto url = http().get("/v1/content/CueSticksData.json/url", p.ticket);
  ASSERT_EQ(url.status, 200) << url.body;
  const std::string prefix = "http://127.0.0.1:" + std::to_string(http().port());
  const auto address = url.json["url"].get<std::string>();
  // rfind with position 0 can match only at the very start, so this is a starts-with test. The
  // substr below relies on it to turn the full address into a path for the client.
  ASSERT_EQ(address.rfind(prefix, 0), 0u) << address;
  const auto file = http().get(address.substr(prefix.size()));  // a plain GET, no ticket
  EXPECT_EQ(file.status, 200);
  EXPECT_EQ(file.body, readFile(std::string(ORVANEL_DATA_SOURCE_DIR) + "/CueSticksData.json"));

  const auto events = http().get("/content/Events_v3.json");
  ASSERT_TRUE(events.json.is_object());
  EXPECT_GE(events.json["events"].size(), 2u);
  // The banner field holds a name relative to /content/, so it has to be joined to that path
  // before it can be fetched.
  EXPECT_EQ(http().get("/content/" + events.json["winnerBannerURL"].get<std::string>()).contentType, "image/png");
  EXPECT_EQ(http().get("/v1/content/Nope.json/url", p.ticket).status, 404);

  std::string out;
  const std::string path = shared_->dataDir + "/put.json";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the command reads it.
  std::ofstream(path) << R"({"hello": 1})";
  const auto name = unique("Put") + ".json";
  ASSERT_EQ(runServerCommand({"--data-dir", shared_->dataDir, "--db", shared_->db, "--log-level", "warn", "admin",
                              "content", "put", name, path},
                             out),
            0);
  EXPECT_EQ(http().get("/content/" + name).json, json({{"hello", 1}}));
}

TEST_P(TitleSocialTest, NewsListsTheOperatorsItemsNewestFirst) {
  const auto p = login();
  const auto id = unique("news");
  std::string out;
  // The 2098 time puts this item ahead of anything dated earlier, so index 0 can be checked
  // whatever else the database holds. An item with a later time would break that check.
  ASSERT_EQ(runServerCommand({"--data-dir", shared_->dataDir, "--db", shared_->db, "--log-level", "warn", "admin", "news",
                              "add", "--id", id, "--title", "Cup", "--body", R"({"validDays":3,"expiryDate":"2099-01-01T00:00:00Z","body":"b"})",
                              "--at", "2098-01-01T00:00:00Z"},
                             out),
            0)
      << out;
  const auto news = http().get("/v1/news", p.ticket).json["news"];
  // At least two items are needed for an order to mean anything, so the database must already hold
  // another one.
  ASSERT_GE(news.size(), 2u);
  EXPECT_EQ(news[0]["NewsId"], id);
  EXPECT_EQ(news[0]["Timestamp"], "2098-01-01T00:00:00Z");
  // Body arrives as a string that itself contains JSON, so it needs a second parse.
  EXPECT_EQ(json::parse(news[0]["Body"].get<std::string>())["validDays"], 3);
  EXPECT_EQ(http().get("/v1/news?count=1001", p.ticket).status, 400);
}

TEST_P(TitleSocialTest, TournamentsAreEnteredOnlyWhileCurrent) {
  const auto a = login(), b = login();
  // The count is read first because other entries may already exist. Entering twice must give
  // before + 1 both times: with 7 members, both answers say 8.
  const auto before = http().get("/v1/tournaments/GrandOpening", a.ticket).json["memberCount"].get<int>();
  EXPECT_EQ(http().post("/v1/me/tournaments/GrandOpening", json::object(), a.ticket).json["memberCount"], before + 1);
  EXPECT_EQ(http().post("/v1/me/tournaments/GrandOpening", json::object(), a.ticket).json["memberCount"], before + 1);
  EXPECT_EQ(http().post("/v1/me/tournaments/WeeklyCup", json::object(), b.ticket).status, 200);  // recurring
  EXPECT_EQ(http().post("/v1/me/tournaments/LaunchWeek", json::object(), b.ticket).status, 404);  // ended
  EXPECT_EQ(http().post("/v1/me/tournaments/NoSuchCup", json::object(), b.ticket).status, 404);

  EXPECT_EQ(http().post("/v1/me/events", {{"name", "Vs"}, {"body", {{"time", 93.5}}}}, a.ticket).status, 200);
  // An event body that is an object is accepted, while a bare number is refused.
  EXPECT_EQ(http().post("/v1/me/events", {{"name", "Vs"}, {"body", 3}}, a.ticket).status, 400);
}

TEST_P(TitleSocialTest, DisplayNamesHaveThreeToTwentyFiveCharacters) {
  const auto p = login();
  struct Case {
    std::string name;
    int status;
  } cases[] = {{"Al", 400}, {"Ann", 200}, {std::string(25, 'z'), 200}, {std::string(26, 'z'), 400},
               {"Łódź", 200}, {"tab\there", 400}};
  for (const auto& c : cases)
    EXPECT_EQ(http().patch("/v1/me/profile", {{"displayName", c.name}}, p.ticket).status, c.status) << c.name;
  const auto r = http().patch("/v1/me/profile", {{"avatarUrl", "UI/Avatar/avatar-3"}}, p.ticket);
  // The last name tried was refused, so the stored one is still the last accepted. The avatar
  // patch leaves it alone too.
  EXPECT_EQ(r.json["displayName"], "Łódź");
  EXPECT_EQ(r.json["avatarUrl"], "UI/Avatar/avatar-3");

  // This login goes through the general request call because it needs an extra header. The country
  // comes from X-Country, and the player who logged in without it stays "unknown" below.
  const auto located = http().request("POST", "/v1/auth/device", json{{"deviceId", unique("br")}, {"create", true}}.dump(),
                                      {}, {{"X-Country", "BR"}});
  const auto profile = http().get("/v1/players/" + located.json["playerId"].get<std::string>() + "/profile", p.ticket).json;
  EXPECT_EQ(profile["country"], "BR");
  EXPECT_EQ(profile["locations"], json::array({{{"countryCode", "BR"}}}));
  EXPECT_EQ(http().get("/v1/me/profile", p.ticket).json["country"], "unknown");
}

TEST_P(TitleSocialTest, FriendRequestsAndAcceptanceChangeBothLists) {
  const auto a = login(), b = login();
  // Returns the tags that one player's list shows for the other. With no entry it returns JSON
  // null, which equals none of the arrays compared below, so a missing friend fails the check.
  const auto tagsOf = [&](const Player& who, const Player& other) -> json {
    const auto list = http().get("/v1/me/friends", who.ticket);
    for (const auto& f : list.json["friends"])
      if (f["playerId"] == other.id) return f["tags"];
    return nullptr;
  };
  // Accepting needs a request from the other side first. The same 409 comes later when the sender
  // tries to accept the request they sent themselves.
  EXPECT_EQ(http().post("/v1/me/friends/" + a.id + "/accept", json::object(), b.ticket).status, 409);
  ASSERT_EQ(http().post("/v1/me/friends/" + b.id + "/request", json::object(), a.ticket).status, 200);
  EXPECT_EQ(tagsOf(a, b), json::array({"sent"}));
  EXPECT_EQ(tagsOf(b, a), json::array({"requested"}));
  EXPECT_EQ(http().post("/v1/me/friends/" + b.id + "/accept", json::object(), a.ticket).status, 409);  // not asked
  ASSERT_EQ(http().post("/v1/me/friends/" + a.id + "/accept", json::object(), b.ticket).status, 200);
  EXPECT_EQ(tagsOf(a, b), json::array({"accepted"}));
  EXPECT_EQ(tagsOf(b, a), json::array({"accepted"}));

  EXPECT_EQ(http().post("/v1/me/friends/NOSUCHPLAYER/request", json::object(), a.ticket).status, 404);
  EXPECT_EQ(http().post("/v1/me/friends/" + a.id + "/request", json::object(), a.ticket).status, 400);

  const auto c = login();  // a pending request is not a friend for "Let's Play"
  ASSERT_EQ(http().post("/v1/me/friends/" + c.id + "/request", json::object(), a.ticket).status, 200);
  EXPECT_EQ(http().post("/v1/me/push", {{"platform", "android"}, {"token", "tok"}}, a.ticket).status, 200);
  EXPECT_EQ(http().post("/v1/me/push", {{"platform", "android"}}, a.ticket).status, 400);
  // Player a now has one accepted friend, b, and one pending, c. The answer would be 2 if pending
  // requests counted.
  EXPECT_EQ(http().post("/v1/me/push/lets-play", json::object(), a.ticket).json["queued"], 1);
}

// The parameter names the database engine, so every test above runs once on each of the two.
INSTANTIATE_TEST_SUITE_P(Engines, TitleSocialTest, ::testing::Values("sqlite", "postgres"));

}  // namespace
}  // namespace orv::servertest
