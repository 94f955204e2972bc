// Friends (both players' entries change in one transaction on the server) and push messages.
#include "backend/Backend.h"
#include "backend/Fields.h"

namespace orv::server {
namespace {

using nlohmann::json;

std::string otherPlayer(const Call& c) {
  const auto& id = c.params[0];
  if (!fields::isName(id, 64)) throw ApiError(400, "invalid_field", "not a player id", "playerId");
  if (id == c.player) throw ApiError(400, "invalid_field", "a player cannot befriend themselves", "playerId");
  return id;
}

}  // namespace

void addSocialRoutes(Backend& b) {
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
