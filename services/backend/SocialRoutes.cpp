// Social login and linking, friends (both players' entries change in one transaction on the
// server) and push messages.
#include "backend/Backend.h"
#include "backend/Fields.h"
#include "backend/Logins.h"
#include "backend/SocialVerifier.h"

namespace orv::server {
namespace {

using nlohmann::json;

std::string otherPlayer(const Call& c) {
  const auto& id = c.params[0];
  if (!fields::isName(id, 64)) throw ApiError(400, "invalid_field", "not a player id", "playerId");
  if (id == c.player) throw ApiError(400, "invalid_field", "a player cannot befriend themselves", "playerId");
  return id;
}

// The provider's links are stored under this name; one provider serves the game at a time.
constexpr const char* kProvider = "social";

// Who holds the request's access token, as the identity provider says (the routes' outside
// step, on the outbound threads; its answer reaches the storage step as Call::prepared).
json askProvider(const Request& req, const Backend& b) {
  const json body = fields::parseObject(req.body);
  const auto token = fields::text(body, "accessToken", 1, 512);
  SocialIdentity who;
  switch (verifySocialToken(b.config.socialUrl, token, who)) {
    case SocialCheck::Valid:
      return {{"id", who.id}, {"name", who.name}, {"pictureUrl", who.pictureUrl}};
    case SocialCheck::Invalid:
      throw ApiError(401, "invalid_social_token", "the identity provider does not accept this access token",
                     "accessToken");
    case SocialCheck::Unavailable:
      break;
  }
  throw ApiError(502, "social_unavailable", "the identity provider cannot be reached; try again");
}

SocialIdentity socialIdentity(const Call& c) {
  return {c.prepared.at("id").get<std::string>(), c.prepared.at("name").get<std::string>(),
          c.prepared.at("pictureUrl").get<std::string>()};
}

// A social name that is a valid display name becomes the new account's name, else the guest name.
std::string displayNameFor(const SocialIdentity& who, const std::string& id) {
  std::size_t len = 0;
  if (fields::utf8Length(who.name, len) && len >= 3 && len <= 25) return who.name;
  return guestName(id);
}

json withIdentity(json answer, const SocialIdentity& who) {
  answer["socialId"] = who.id;
  answer["socialName"] = who.name;
  answer["pictureUrl"] = who.pictureUrl;
  return answer;
}

}  // namespace

void addSocialRoutes(Backend& b) {
  b.add("POST", "/v1/auth/social", false, [](Call& c) {
    const json body = c.body();
    const bool create = fields::boolean(body, "create", false);
    const auto who = socialIdentity(c);
    const std::string id = newPlayerId();
    const auto login =
        c.store.socialLogin(kProvider, who.id, create, {id, displayNameFor(who, id), countryOf(c), who.pictureUrl, c.backend.config.startingCoins},
                            c.now);
    if (!login.found) {
      // 1001 is the number the game's login looks for before it links the social account to its guest.
      return Response::json(404, {{"error",
                                   {{"code", "account_not_found"},
                                    {"errorCode", 1001},
                                    {"message", "no account for this social account; link it or log in with create"},
                                    {"field", "accessToken"}}}});
    }
    return Response::json(200, withIdentity(loginAnswer(c, login.playerId, login.created), who));
  }, askProvider);

  // Attaches the social account to the caller's account (a guest keeps their progress).
  b.add("POST", "/v1/auth/social/link", true, [](Call& c) {
    const auto who = socialIdentity(c);
    const auto status = c.store.linkSocial(c.player, kProvider, who.id, c.now);
    if (status == LinkStatus::InUse)
      throw ApiError(409, "social_account_in_use", "this social account belongs to another player", "accessToken");
    auto answer = withIdentity(loginAnswer(c, c.player, false), who);
    answer["linked"] = true;
    answer["alreadyLinked"] = status == LinkStatus::AlreadyLinked;
    return Response::json(200, answer);
  }, askProvider);

  b.add("GET", "/v1/me/friends", true, [](Call& c) {
    json list = json::array();
    for (const auto& f : c.store.friends(c.player)) {
      list.push_back({{"playerId", f.playerId},
                      {"displayName", f.displayName},
                      {"avatarUrl", f.avatarUrl},
                      {"country", f.country},
                      {"lastLogin", isoTime(f.lastLogin)},
                      {"level", f.level ? json(*f.level) : json(nullptr)},
                      {"tags", json::array({f.tag})}});
    }
    return Response::json(200, {{"friends", list}});
  });

  b.add("POST", "/v1/me/friends/{}/request", true, [](Call& c) {
    const auto other = otherPlayer(c);
    if (c.store.requestFriend(c.player, other, c.now) == FriendStatus::NoSuchPlayer)
      throw ApiError(404, "not_found", "no player " + other, "playerId");
    return Response::json(200, {{"playerId", other}, {"tags", {"sent"}}});
  });

  b.add("POST", "/v1/me/friends/{}/accept", true, [](Call& c) {
    const auto other = otherPlayer(c);
    if (c.store.acceptFriend(c.player, other, c.now) != FriendStatus::Ok)
      throw ApiError(409, "no_pending_request", "no friend request from " + other, "playerId");
    return Response::json(200, {{"playerId", other}, {"tags", {"accepted"}}});
  });

  b.add("POST", "/v1/me/push", true, [](Call& c) {
    const json body = c.body();
    const auto platform = fields::text(body, "platform", 1, 16);
    const auto token = fields::text(body, "token", 1, 4096);
    c.store.registerPush(c.player, platform, token, c.now);
    return Response::json(200, {{"registered", true}});
  });

  // "Let's Play" to every accepted friend; the text is the server's, so nobody sends another
  // player arbitrary pushes. The chat service delivers the outbox.
  b.add("POST", "/v1/me/push/lets-play", true, [](Call& c) {
    auto me = c.store.account(c.player);
    if (!me) throw ApiError(404, "not_found", "no such player");
    const auto queued =
        c.store.queuePushToFriends(c.player, "Let's Play", me->displayName + " is online. Lets challenge them.", c.now);
    return Response::json(200, {{"queued", queued}});
  });
}

}  // namespace orv::server
