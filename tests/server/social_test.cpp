// The identity provider (sign-up, sign-in, friends who play, sign-out) and the backend's social
// login with linking, over real HTTP.
#include <fstream>
#include <sstream>

#include "Suite.h"

namespace orv::servertest {
namespace {

using nlohmann::json;
using SocialTest = BackendTest;

// The token and id come from the sign-in answer and are empty strings if that answer lacked them.
struct SocialUser {
  std::string name, token, id;
};

// Creates the account with the operator command and signs it in.
SocialUser addAndSignIn(const Instance& inst, HttpClient& http, const std::string& name,
                        const std::vector<std::string>& friends = {}) {
  // The password is derived from the name, so a test can sign the user in again without SocialUser
  // carrying it. The command and `http` must address the same instance, or the sign-in will not
  // find the account.
  std::vector<std::string> args = {"social", "add", name, "pw-" + name};
  // Each friend gets a --friend option of its own and must already have an account, since an
  // unknown name makes the command fail.
  for (const auto& f : friends) args.insert(args.end(), {"--friend", f});
  std::string out;
  // EXPECT is used because GoogleTest's ASSERT macros return without a value and do not compile in
  // a function that returns one. After a failure the helper therefore carries on and returns what
  // it has.
  EXPECT_EQ(inst.admin(args, out), 0) << out;
  const auto r = http.post("/social/v1/signin", {{"name", name}, {"password", "pw-" + name}});
  EXPECT_EQ(r.status, 200) << r.body;
  return {name, r.json.value("accessToken", ""), r.json.value("id", "")};
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string and no error, so a
// caller that checks for the absence of a text must establish separately that the file had content
// if that matters.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_P(SocialTest, TheProviderSignsInAndOutAndListsFriendsWhoPlay) {
  const auto ann = unique("Ann"), bob = unique("Bob"), cid = unique("Cid");
  std::string out;
  // Ann and Cid are created with the bare command because addAndSignIn would sign them in, and
  // they would then count as friends who play from the start. They must exist before Bob, who
  // names them as friends.
  ASSERT_EQ(shared_->admin({"social", "add", ann, "pw-" + ann}, out), 0) << out;
  ASSERT_EQ(shared_->admin({"social", "add", cid, "pw-" + cid}, out), 0) << out;  // never signs in
  const auto b = addAndSignIn(*shared_, http(), bob, {ann, cid});
  // The exit status tells the refusals apart: 1 for a taken name or an unknown friend, 2 for a
  // name that breaks the length rule.
  EXPECT_EQ(shared_->admin({"social", "add", ann, "another"}, out), 1);           // taken
  EXPECT_EQ(shared_->admin({"social", "add", unique("Dee"), "pw-dee", "--friend", "NoSuchName"}, out), 1);
  EXPECT_EQ(shared_->admin({"social", "add", "Al", "pw-al"}, out), 2);            // name too short

  const auto me = http().get("/social/v1/me", b.token);
  ASSERT_EQ(me.status, 200) << me.body;
  EXPECT_EQ(me.json["name"], bob);
  EXPECT_EQ(me.json["id"], b.id);
  const auto pictureUrl = me.json["pictureUrl"].get<std::string>();
  EXPECT_EQ(http().get("/social/v1/me/picture", b.token).json["data"]["url"], pictureUrl);
  const std::string prefix = "http://127.0.0.1:" + std::to_string(http().port());
  ASSERT_EQ(pictureUrl.rfind(prefix, 0), 0u) << pictureUrl;
  const auto picture = http().get(pictureUrl.substr(prefix.size()));
  EXPECT_EQ(picture.contentType, "image/png");
  // These eight bytes are the PNG signature. None of them is zero, so comparing with a C string
  // covers them all.
  EXPECT_EQ(picture.body.substr(0, 8), "\x89PNG\r\n\x1a\n");

  // Friends who play are those who have signed in: Ann only after her first sign-in, Cid never.
  EXPECT_EQ(http().get("/social/v1/me/friends", b.token).json["data"], json::array());
  // Bob's token stays the same across Ann's sign-in, so the change in his list comes from her
  // sign-in alone.
  ASSERT_EQ(http().post("/social/v1/signin", {{"name", ann}, {"password", "pw-" + ann}}).status, 200);
  const auto friends = http().get("/social/v1/me/friends", b.token).json["data"];
  ASSERT_EQ(friends.size(), 1u) << friends.dump();
  EXPECT_EQ(friends[0]["name"], ann);

  // A wrong password and an unknown name get the same answer.
  const auto wrong = http().post("/social/v1/signin", {{"name", bob}, {"password", "nope-nope"}});
  // The whole bodies are compared, so any detail that differed between the two cases would fail
  // the test.
  const auto unknown = http().post("/social/v1/signin", {{"name", unique("Zed")}, {"password", "nope-nope"}});
  EXPECT_EQ(wrong.status, 401);
  EXPECT_EQ(wrong.body, unknown.body);
  EXPECT_EQ(http().post("/social/v1/signin", {{"name", bob}}).status, 400);

  // Sign-out ends the token at once. Repeating it is not a quiet success: the token is no longer
  // valid, so the second call gets 401.
  ASSERT_EQ(http().post("/social/v1/signout", json::object(), b.token).status, 200);
  EXPECT_EQ(http().get("/social/v1/me", b.token).status, 401);
  EXPECT_EQ(http().post("/social/v1/signout", json::object(), b.token).status, 401);
  EXPECT_EQ(http().get("/social/v1/me/friends", "garbage").status, 401);
}

TEST_P(SocialTest, SignUpMakesAnAccountWithAUniqueName) {
  const auto name = unique("Eve");
  const auto r = http().post("/social/v1/signup", {{"name", name}, {"password", "longenough"}});
  ASSERT_EQ(r.status, 200) << r.body;
  // The sign-up answer already holds a working access token, so no separate sign-in is needed
  // first.
  EXPECT_EQ(http().get("/social/v1/me", r.json["accessToken"]).json["name"], name);
  EXPECT_EQ(http().post("/social/v1/signin", {{"name", name}, {"password", "longenough"}}).status, 200);
  // Each row breaks one rule and keeps the other field valid, so the expected code can have only
  // one cause. The last password has eight digits but is a JSON number, so it fails on its type
  // and not on its length. The tab gives invalid_field, while the two-letter name gives
  // invalid_name.
  struct Case {
    json body;
    int status;
    std::string code;
  } cases[] = {{{{"name", name}, {"password", "longenough"}}, 409, "name_taken"},
               {{{"name", unique("Fay")}, {"password", "short"}}, 400, "weak_password"},
               {{{"name", "Fa"}, {"password", "longenough"}}, 400, "invalid_name"},
               {{{"name", "tab\tname"}, {"password", "longenough"}}, 400, "invalid_field"},
               {{{"name", unique("Gil")}, {"password", 12345678}}, 400, "invalid_field"}};
  for (const auto& c : cases) {
    const auto got = http().post("/social/v1/signup", c.body);
    EXPECT_EQ(got.status, c.status) << c.body.dump();
    EXPECT_EQ(got.json["error"]["code"], c.code) << got.body;
  }

  // Sign-up is closed on a separate server because the shared one must keep it open for the calls
  // above.
  auto closed = freshInstance();
  closed->start({"--social-signup", "false"});
  const auto refused = HttpClient(closed->process->port()).post("/social/v1/signup", {{"name", name}, {"password", "longenough"}});
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.json["error"]["code"], "signup_closed");
}

// The game's path: a guest, an unknown social account (1001), the link, then the social login
// from another device reaching the same account and coins.
TEST_P(SocialTest, AnUnknownSocialAccountIsLinkedToTheGuest) {
  const auto guest = login();
  // The extra 250 coins make the guest's balance differ from a new account's, so the balance read
  // after the social login shows that it reached this very account.
  ASSERT_EQ(http().post("/v1/me/currency/add", {{"code", "CH"}, {"amount", 250}, {"reason", "prize"}}, guest.ticket).status,
            200);
  const auto s = addAndSignIn(*shared_, http(), unique("Hal"));

  // With create false, an unknown social account is reported and no account is made, which leaves
  // it free to be linked to the guest below.
  const auto unknown = http().post("/v1/auth/social", {{"accessToken", s.token}, {"create", false}});
  ASSERT_EQ(unknown.status, 404) << unknown.body;
  EXPECT_EQ(unknown.json["error"]["code"], "account_not_found");
  EXPECT_EQ(unknown.json["error"]["errorCode"], 1001);
  EXPECT_EQ(unknown.json["error"]["field"], "accessToken");

  const auto link = http().post("/v1/auth/social/link", {{"accessToken", s.token}}, guest.ticket);
  ASSERT_EQ(link.status, 200) << link.body;
  EXPECT_EQ(link.json["playerId"], guest.id);
  EXPECT_EQ(link.json["socialId"], s.id);
  EXPECT_FALSE(link.json["alreadyLinked"].get<bool>());
  // Linking the same pair again is not a conflict: it is answered with alreadyLinked true. Only a
  // different player gets the 409 further down.
  EXPECT_TRUE(http().post("/v1/auth/social/link", {{"accessToken", s.token}}, guest.ticket).json["alreadyLinked"].get<bool>());

  // The `create` field is left out here, and the login still succeeds because the link already
  // leads to an account.
  const auto again = http().post("/v1/auth/social", {{"accessToken", s.token}});
  ASSERT_EQ(again.status, 200) << again.body;
  EXPECT_EQ(again.json["playerId"], guest.id);
  EXPECT_FALSE(again.json["created"].get<bool>());
  EXPECT_EQ(http().get("/v1/me/currency", again.json["ticket"]).json["CH"], kStartingCoins + 250);

  // Another guest cannot take the linked social account; logging in with it switches to its owner.
  const auto other = login();
  const auto taken = http().post("/v1/auth/social/link", {{"accessToken", s.token}}, other.ticket);
  EXPECT_EQ(taken.status, 409);
  EXPECT_EQ(taken.json["error"]["code"], "social_account_in_use");
  // Even with create true, an existing link wins: the login returns the guest's account instead of
  // making a new one.
  EXPECT_EQ(http().post("/v1/auth/social", {{"accessToken", s.token}, {"create", true}}).json["playerId"], guest.id);
  EXPECT_EQ(http().post("/v1/auth/social/link", {{"accessToken", s.token}}).status, 401);  // no ticket
}

TEST_P(SocialTest, ASocialLoginWithCreateMakesANamedAccount) {
  const auto s = addAndSignIn(*shared_, http(), unique("Ivy"));
  // request() is used instead of post() so that the X-Country header can be sent, which becomes
  // the new account's country.
  const auto r = http().request("POST", "/v1/auth/social", json{{"accessToken", s.token}, {"create", true}}.dump(), {},
                                {{"X-Country", "PT"}});
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_TRUE(r.json["created"].get<bool>());
  const auto profile = http().get("/v1/me/profile", r.json["ticket"]).json;
  EXPECT_EQ(profile["displayName"], s.name);
  EXPECT_EQ(profile["avatarUrl"], r.json["pictureUrl"]);
  EXPECT_EQ(profile["country"], "PT");

  // A well-formed token that the provider does not know gives 401, while a missing field or a
  // wrong JSON type gives 400. The last row uses a valid token, so only the string in `create` can
  // be at fault.
  struct Case {
    json body;
    int status;
    std::string code;
  } cases[] = {{{{"accessToken", "not-a-token"}, {"create", true}}, 401, "invalid_social_token"},
               {{{"create", true}}, 400, "missing_field"},
               {{{"accessToken", 7}}, 400, "invalid_field"},
               {{{"accessToken", s.token}, {"create", "yes"}}, 400, "invalid_field"}};
  for (const auto& c : cases) {
    const auto got = http().post("/v1/auth/social", c.body);
    EXPECT_EQ(got.status, c.status) << c.body.dump();
    EXPECT_EQ(got.json["error"]["code"], c.code) << got.body;
  }
  // Signed out at the provider: the token no longer logs in, the account stays.
  ASSERT_EQ(http().post("/social/v1/signout", json::object(), s.token).status, 200);
  EXPECT_EQ(http().post("/v1/auth/social", {{"accessToken", s.token}}).status, 401);
  // The ticket was issued by the backend and outlives the provider's token, so signing out there
  // does not end the session here.
  EXPECT_EQ(http().get("/v1/me/profile", r.json["ticket"]).status, 200);
}

// The provider alone, the backend alone pointed at it, and a backend whose provider is down.
TEST_P(SocialTest, TheProviderIsReachedOnlyThroughItsConfiguredAddress) {
  auto provider = freshInstance();
  // The process is built directly instead of through start() because the mode word must come
  // before the options. The lambda runs on the spot to prepare that list from baseArgs().
  provider->process = std::make_unique<ServerProcess>(
      [&] {
        auto a = provider->baseArgs();
        a.insert(a.begin(), "social");
        return a;
      }());
  HttpClient socialHttp(provider->process->port());
  const auto s = addAndSignIn(*provider, socialHttp, unique("Jo"));
  EXPECT_EQ(socialHttp.get("/v1/me/data").status, 404);  // no backend in this process
  EXPECT_EQ(socialHttp.get("/health").status, 200);

  auto backend = freshInstance();
  const auto base = "http://127.0.0.1:" + std::to_string(provider->process->port()) + "/social";
  backend->process = std::make_unique<ServerProcess>([&] {
    auto a = backend->baseArgs();
    a.insert(a.begin(), "backend");
    // The option goes at the end, so "backend" stays the first argument.
    a.insert(a.end(), {"--social-url", base});
    return a;
  }());
  HttpClient backendHttp(backend->process->port());
  // The correct name and password are sent, so the 404 means the route is absent in this process
  // and not that the sign-in failed.
  EXPECT_EQ(backendHttp.post("/social/v1/signin", {{"name", s.name}, {"password", "pw-" + s.name}}).status, 404);
  const auto r = backendHttp.post("/v1/auth/social", {{"accessToken", s.token}, {"create", true}});
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.json["socialId"], s.id);

  // The token used next worked a moment ago. With the provider stopped, the answer is 502 and not
  // 401, so an outage is not mistaken for a bad token, and the earlier login does not stand in for
  // asking the provider again.
  provider->process->stop();
  const auto down = backendHttp.post("/v1/auth/social", {{"accessToken", s.token}});
  EXPECT_EQ(down.status, 502);
  EXPECT_EQ(down.json["error"]["code"], "social_unavailable");
}

// Passwords, access tokens and tickets never reach the log, even at debug level.
TEST_P(SocialTest, NoSecretIsLogged) {
  auto inst = freshInstance();
  const auto log = inst->dataDir + "/server.log";
  inst->process = std::make_unique<ServerProcess>(inst->baseArgs(), log);
  HttpClient client(inst->process->port());
  const std::string password = "very-secret-password";
  const auto up = client.post("/social/v1/signup", {{"name", "Kim"}, {"password", password}});
  ASSERT_EQ(up.status, 200);
  const auto token = up.json["accessToken"].get<std::string>();
  const auto r = client.post("/v1/auth/social", {{"accessToken", token}, {"create", true}});
  ASSERT_EQ(r.status, 200) << r.body;
  const auto ticket = r.json["ticket"].get<std::string>();
  EXPECT_EQ(client.get("/v1/me/data", ticket).status, 200);
  // The wrong password contains the real one, so a log line that printed the rejected attempt
  // would also be caught by the search for `password`.
  EXPECT_EQ(client.post("/social/v1/signin", {{"name", "Kim"}, {"password", "wrong-" + password}}).status, 401);
  // The server is stopped before the log is read, so the text covers its whole run.
  inst->process->stop();
  const auto text = readFile(log);
  // Without this check an empty or unreadable log would pass all the searches below, since
  // readFile() returns an empty string for it.
  EXPECT_NE(text.find("Kim"), std::string::npos) << "the log was not written";
  // The last entry is the part of the ticket after its final dot, for example "c" of "a.b.c", so a
  // log holding only that part fails as well.
  for (const auto& secret : {password, token, ticket, ticket.substr(ticket.rfind('.') + 1)})
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  // Only the salted hash is stored.
  for (const char* file : {"/social.sqlite", "/social.sqlite-wal"})
    EXPECT_EQ(readFile(inst->dataDir + file).find(password), std::string::npos) << file;
}

// Each test above runs once per engine, so the values it expects have to hold on both.
INSTANTIATE_TEST_SUITE_P(Engines, SocialTest, ::testing::Values("sqlite", "postgres"));

}  // namespace
}  // namespace orv::servertest
