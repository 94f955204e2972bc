// Title data, content files and their download addresses, news, player events and tournament tags.
#include "backend/Backend.h"
#include "backend/Fields.h"

namespace orv::server {
namespace {

using nlohmann::json;

// Splits the comma-separated keys parameter. Empty items are skipped, so "a,,b" gives a and b,
// while a repeated key is kept and counts twice towards the limit of 100. Without the parameter
// the list is empty and goes to the store like that.
std::vector<std::string> keysParam(const Call& c) {
  std::vector<std::string> keys;
  auto it = c.req.query.find("keys");
  if (it == c.req.query.end()) return keys;
  std::string_view rest = it->second;
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    if (comma != 0) keys.emplace_back(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
  }
  if (keys.size() > 100) throw ApiError(400, "too_many_keys", "at most 100 keys", "keys");
  return keys;
}

// Public entries are readable before login (the version check); internal ones only with a
// ticket; secret ones never leave the server.
Response titleData(Call& c, bool internal) {
  json out = json::object();
  for (const auto& e : c.store.titleData(keysParam(c)))
    if (e.visibility == "public" || (internal && e.visibility == "internal")) out[e.key] = e.value;
  return Response::json(200, {{"data", out}});
}

// The configured address wins; without one the address is built from the host the client itself
// asked for, so a download link leads back to the same place.
std::string baseUrl(const Call& c) {
  if (!c.backend.config.publicUrl.empty()) return c.backend.config.publicUrl;
  return "http://" + (c.req.host.empty() ? std::string("127.0.0.1") : c.req.host);
}

// Checks tournament tags too, as both arrive as the first {} of the path. The permitted characters
// need no escaping, so a caller can put the name straight into an address.
std::string contentName(const Call& c) {
  const auto& name = c.params[0];
  if (!fields::isName(name)) throw ApiError(400, "invalid_field", "a content name is 1 to 128 of A-Z a-z 0-9 _ . -", "name");
  return name;
}

// A tournament is open when the event catalogue lists it as current: recurring ("automatic")
// events always, one-off events until their end.
bool isCurrentEvent(Store& store, const std::string& id, std::int64_t now) {
  auto file = store.contentFile("Events_v3.json");
  if (!file) return false;
  // Parsing without exceptions turns a broken catalogue into a discarded value, which fails the
  // is_object test: no tournament counts as open then, and no parse error is thrown.
  const json j = json::parse(file->bytes, nullptr, false);
  if (!j.is_object() || !j.contains("events") || !j["events"].is_array()) return false;
  for (const auto& e : j["events"]) {
    if (!e.is_object() || e.value("eventId", std::string()) != id) continue;
    if (e.value("eventType", std::string()) == "automatic") return true;
    // The first entry with this id decides. The end itself still counts: with an end of 1000, now
    // = 1000 is open and 1001 is not. A time that does not parse means closed.
    const auto end = parseIsoTime(e.value("endTime", std::string()));
    return end && *end >= now;
  }
  return false;
}

}  // namespace

// The bool tells whether a route needs a ticket; each handler that reads c.player is registered
// with true.
void addTitleRoutes(Backend& b) {
  b.add("GET", "/v1/title-data", false, [](Call& c) { return titleData(c, false); });
  b.add("GET", "/v1/title-data/internal", true, [](Call& c) { return titleData(c, true); });

  b.add("GET", "/v1/content/{}/url", true, [](Call& c) {
    const auto name = contentName(c);
    auto file = c.store.contentFile(name);
    if (!file) throw ApiError(404, "not_found", "no content file " + name, "name");
    return Response::json(200, {{"name", name},
                                {"url", baseUrl(c) + "/content/" + name},
                                {"method", "GET"},
                                {"size", file->bytes.size()},
                                {"updatedAt", isoTime(file->updatedAt)}});
  });
  // The download itself needs no ticket: the game fetches it with a plain GET.
  b.add("GET", "/content/{}", false, [](Call& c) {
    const auto name = contentName(c);
    auto file = c.store.contentFile(name);
    if (!file) throw ApiError(404, "not_found", "no content file " + name, "name");
    Response r;
    r.contentType = file->contentType;
    r.body = std::move(file->bytes);
    return r;
  });

  b.add("GET", "/v1/news", true, [](Call& c) {
    const auto count = fields::queryInteger(c.req, "count", 1000, 1, 1000);
    json items = json::array();
    for (const auto& n : c.store.news(count))
      items.push_back({{"NewsId", n.id}, {"Title", n.title}, {"Timestamp", isoTime(n.publishedAt)}, {"Body", n.body}});
    return Response::json(200, {{"news", items}});
  });

  b.add("POST", "/v1/me/events", true, [](Call& c) {
    const json body = c.body();
    const auto name = fields::text(body, "name", 1, 64);
    if (!fields::isName(name, 64)) throw ApiError(400, "invalid_field", "an event name is 1 to 64 of A-Z a-z 0-9 _ . -", "name");
    // A missing or null body is stored as {}, an object as it is, and anything else is refused, so
    // the store gets the text of a JSON object in each case.
    json payload = json::object();
    if (auto it = body.find("body"); it != body.end() && !it->is_null()) {
      if (!it->is_object()) throw ApiError(400, "invalid_field", "body must be an object", "body");
      payload = *it;
    }
    c.store.addPlayerEvent(c.player, name, payload.dump(), c.now);
    return Response::json(200, {{"recorded", true}});
  });

  b.add("POST", "/v1/me/tournaments/{}", true, [](Call& c) {
    const auto tag = contentName(c);
    // Checked before the tag is written, so this route adds tags only for events the catalogue
    // lists as current, not for made-up names.
    if (!isCurrentEvent(c.store, tag, c.now))
      throw ApiError(404, "not_found", "no current tournament " + tag, "tournament");
    const auto members = c.store.addTag(c.player, tag, c.now);
    return Response::json(200, {{"tournament", tag}, {"entered", true}, {"memberCount", members}});
  });
  b.add("GET", "/v1/tournaments/{}", true, [](Call& c) {
    const auto tag = contentName(c);
    // No isCurrentEvent test here, so the count can still be read after the tournament has ended.
    return Response::json(200, {{"tournament", tag}, {"memberCount", c.store.tagCount(tag)}});
  });
}

}  // namespace orv::server
