// Device login, the profile and player data.
#include <openssl/rand.h>

#include <array>
#include <set>

#include "backend/Backend.h"
#include "backend/Fields.h"
#include "backend/Logins.h"

namespace orv::server {

using nlohmann::json;

// Eight random bytes become 16 upper-case hex digits, high half first: the byte 0xA7 gives "A7".
// Throws when OpenSSL cannot supply randomness, so a predictable id is never returned.
std::string newPlayerId() {
  unsigned char raw[8];
  if (RAND_bytes(raw, sizeof raw) != 1) throw std::runtime_error("no random bytes");
  static const char* digits = "0123456789ABCDEF";
  std::string id;
  for (unsigned char c : raw) {
    id.push_back(digits[c >> 4]);
    id.push_back(digits[c & 15]);
  }
  return id;
}

// Takes the first three digits and the three before the last one: 0123456789ABCDEF gives
// Guest012CDE. The id must have at least four characters, or the second substr throws or wraps.
std::string guestName(const std::string& id) { return "Guest" + id.substr(0, 3) + id.substr(id.size() - 4, 3); }

// Accepts the request's country only as two upper-case letters, so "DE" passes while "de" and
// "DEU" fall back to the configured default, or to "unknown" when that is empty. profileJson tests
// for the same word.
std::string countryOf(const Call& c) {
  const auto& h = c.req.country;
  if (h.size() == 2 && std::isupper(static_cast<unsigned char>(h[0])) && std::isupper(static_cast<unsigned char>(h[1])))
    return h;
  return c.backend.config.defaultCountry.empty() ? "unknown" : c.backend.config.defaultCountry;
}

json loginAnswer(const Call& c, const std::string& playerId, bool created) {
  // One expiry goes into both the signed ticket and expiresAt, so the time the client is told
  // matches the ticket.
  const auto expires = c.now + c.backend.config.ticketLifetimeSeconds;
  return {{"playerId", playerId},
          {"ticket", c.backend.signer.issue(playerId, expires)},
          {"created", created},
          {"expiresAt", isoTime(expires)}};
}

namespace {

using nlohmann::json;

// Keys of another player's data that any player may read (what a profile card shows).
const std::set<std::string>& publicDataKeys() {
  static const std::set<std::string> keys = {"com.vantorel.profilename", "CurrentAvatarId", "com.vantorel.gameswon",
                                             "com.vantorel.totalgames", "com.vantorel.ballspotted",
                                             "com.vantorel.perfectWins"};
  return keys;
}

json profileJson(const Account& a) {
  json locations = json::array();
  // An account without a known country gets an empty locations array, not an entry holding
  // "unknown"; the country field still carries the word.
  if (a.country != "unknown") locations.push_back({{"countryCode", a.country}});
  return {{"playerId", a.playerId},  {"displayName", a.displayName}, {"avatarUrl", a.avatarUrl},
          {"country", a.country},    {"locations", locations},       {"createdAt", isoTime(a.createdAt)},
          {"lastLogin", isoTime(a.lastLogin)}};
}

Account requireAccount(Call& c, const std::string& id) {
  auto a = c.store.account(id);
  if (!a) throw ApiError(404, "not_found", "no player " + id);
  return *a;
}

// Checks the whole update before anything is stored, so one bad key or value rejects all of it.
// Exactly 100 keys still pass.
void checkDataKeys(const json& set) {
  if (set.size() > 100) throw ApiError(400, "too_many_keys", "at most 100 keys per update", "set");
  for (const auto& [k, v] : set.items()) {
    std::size_t len = 0;
    if (k.empty() || k.size() > 128 || !fields::utf8Length(k, len))
      throw ApiError(400, "invalid_field", "a key must have 1 to 128 printable characters", "set." + k);
    if (!v.is_string()) throw ApiError(400, "invalid_field", "values are texts", "set." + k);
    // The type check above must come first, because get_ref throws a JSON error on a value that is
    // not a string. The limit counts bytes, not characters.
    if (v.get_ref<const std::string&>().size() > 16 * 1024)
      throw ApiError(400, "invalid_field", "a value holds at most 16384 bytes", "set." + k);
  }
}

// Shared by both data PATCH routes. It writes to c.player, the caller, and never looks at an id in
// the path, so a route with an id must compare it first.
Response patchData(Call& c) {
  const json body = c.body();
  auto it = body.find("set");
  if (it == body.end() || !it->is_object()) throw ApiError(400, "invalid_field", "set must be an object", "set");
  checkDataKeys(*it);
  std::map<std::string, std::string> values;
  for (const auto& [k, v] : it->items()) values[k] = v.get<std::string>();
  c.store.setPlayerData(c.player, values, c.now);
  // Counts the keys sent, whether or not their values changed; an empty set object is accepted and
  // answers 0.
  return Response::json(200, {{"updated", values.size()}});
}

}  // namespace

void addAccountRoutes(Backend& b) {
  b.add("POST", "/v1/auth/device", false, [](Call& c) {
    const json body = c.body();
    const auto deviceId = fields::text(body, "deviceId", 1, 128);
    const auto deviceName = fields::optionalText(body, "deviceName", 0, 128).value_or("");
    const bool create = fields::boolean(body, "create", false);
    // Made on every login, before the store is asked. The answer therefore uses login.playerId,
    // not this id.
    const std::string id = newPlayerId();
    const auto login = c.store.deviceLogin(deviceId, deviceName, create, {id, guestName(id), countryOf(c), "", c.backend.config.startingCoins}, c.now);
    if (!login.found)
      throw ApiError(404, "account_not_found", "no account for this device; log in with create set to make one",
                     "deviceId");
    return Response::json(200, loginAnswer(c, login.playerId, login.created));
  });

  b.add("GET", "/v1/me/profile", true, [](Call& c) { return Response::json(200, profileJson(requireAccount(c, c.player))); });

  b.add("PATCH", "/v1/me/profile", true, [](Call& c) {
    const json body = c.body();
    // Stays empty when the body has no displayName, which setProfile receives as such. The wide
    // limit of 1000 lets names of a wrong length reach the 3 to 25 check, with its own error code.
    std::optional<std::string> name;
    if (body.contains("displayName")) {
      name = fields::text(body, "displayName", 0, 1000);
      std::size_t len = 0;
      fields::utf8Length(*name, len);
      if (len < 3 || len > 25)
        throw ApiError(400, "invalid_display_name", "a display name has 3 to 25 characters", "displayName");
    }
    const auto avatar = fields::optionalText(body, "avatarUrl", 0, 512);
    if (!name && !avatar) throw ApiError(400, "missing_field", "give displayName, avatarUrl or both", "displayName");
    c.store.setProfile(c.player, name, avatar, c.now);
    // Reads the account again after the write, so the answer shows what the store now holds.
    return Response::json(200, profileJson(requireAccount(c, c.player)));
  });

  b.add("GET", "/v1/players/{}/profile", true, [](Call& c) {
    auto j = profileJson(requireAccount(c, c.params[0]));
    // Other players get the same profile without the creation time; lastLogin stays in.
    j.erase("createdAt");
    return Response::json(200, j);
  });

  b.add("GET", "/v1/me/data", true, [](Call& c) { return Response::json(200, {{"data", c.store.playerData(c.player)}}); });
  b.add("PATCH", "/v1/me/data", true, patchData);

  // Another player's data: only the public keys, and only when the caller names them.
  b.add("GET", "/v1/players/{}/data", true, [](Call& c) {
    const auto& id = c.params[0];
    // Callers asking for their own id get everything, and a keys parameter is ignored.
    if (id == c.player) return Response::json(200, {{"data", c.store.playerData(id)}});
    auto keysIt = c.req.query.find("keys");
    if (keysIt == c.req.query.end())
      throw ApiError(403, "forbidden", "another player's data is readable only by public keys (?keys=...)");
    std::vector<std::string> keys;
    std::string_view rest = keysIt->second;
    while (!rest.empty()) {
      // Splits at commas: "a,b" gives a and b, and a trailing comma adds nothing. An empty part,
      // as in "a,,b", becomes an empty key, which the check below refuses.
      const auto comma = rest.find(',');
      keys.emplace_back(rest.substr(0, comma));
      rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    // One private key refuses the whole request. This runs before the account lookup, so such a
    // request gets 403 even when the player does not exist.
    for (const auto& k : keys)
      if (!publicDataKeys().count(k)) throw ApiError(403, "forbidden", "the key " + k + " is private", "keys");
    requireAccount(c, id);
    json out = json::object();
    const auto all = c.store.playerData(id);
    // A public key the player has no value for is left out of the answer rather than reported as
    // an error.
    for (const auto& k : keys)
      if (auto it = all.find(k); it != all.end()) out[k] = it->second;
    return Response::json(200, {{"data", out}});
  });
  b.add("PATCH", "/v1/players/{}/data", true, [](Call& c) {
    if (c.params[0] != c.player) throw ApiError(403, "forbidden", "a player writes only their own data");
    return patchData(c);
  });
}

}  // namespace orv::server
