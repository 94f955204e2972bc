// The analytics endpoint: the game sends its queued events in batches; each carries the game's
// own id, so a batch sent again after a lost answer is kept once.
#include "backend/Backend.h"
#include "backend/Fields.h"

namespace orv::server {
namespace {

using nlohmann::json;

// Caps the work and the size of the single store call that one request can cause.
constexpr std::size_t kMaxBatch = 500;

bool knownKind(const std::string& k) { return k == "event" || k == "timed" || k == "end" || k == "payment"; }

// Turns one list entry into a record or throws a 400 whose field gives the entry's position, so a
// bad uid in the fourth event is reported as "events[3].uid". The catch block is what adds that
// position, because the field readers know only the bare name.
AnalyticsRecord readEvent(const json& e, const std::string& field, const Call& c) {
  if (!e.is_object()) throw ApiError(400, "invalid_field", field + " must be an object", field);
  AnalyticsRecord r;
  try {
    r.uid = fields::text(e, "uid", 8, 64);
    r.name = fields::text(e, "name", 1, 128);
    r.kind = fields::text(e, "kind", 1, 16);
    r.clientAt = fields::integer(e, "at", 0, 32'503'680'000);
  } catch (const ApiError& err) {
    throw ApiError(err.status, err.code, field + ": " + err.what(), field + "." + err.field);
  }
  if (!knownKind(r.kind)) throw ApiError(400, "invalid_field", "kind is event, timed, end or payment", field + ".kind");
  const auto params = e.find("parameters");
  if (params != e.end()) {
    if (!params->is_object()) throw ApiError(400, "invalid_field", "parameters must be an object", field + ".parameters");
    // Nested objects, lists and nulls are refused, so stored parameters stay one level deep.
    for (const auto& [k, v] : params->items())
      if (!v.is_string() && !v.is_number() && !v.is_boolean())
        throw ApiError(400, "invalid_field", "a parameter is a text, a number or a boolean", field + ".parameters." + k);
    // The limit applies to the re-serialised text, so whitespace in the request does not count
    // towards the 4096 bytes.
    r.parameters = params->dump();
    if (r.parameters.size() > 4096) throw ApiError(400, "invalid_field", "parameters take at most 4096 bytes", field + ".parameters");
  } else {
    // Leaving parameters out is stored like sending an empty object, so the column holds JSON
    // object text either way.
    r.parameters = "{}";
  }
  // The player and the receipt time come from the call, not from the event, so a client cannot set
  // them.
  r.playerId = c.player;
  r.receivedAt = c.now;
  return r;
}

}  // namespace

void addAnalyticsRoutes(Backend& b) {
  b.add("POST", "/v1/analytics/events", true, [](Call& c) {
    const json body = c.body();
    const auto it = body.find("events");
    if (it == body.end() || !it->is_array()) throw ApiError(400, "invalid_field", "events must be a list", "events");
    if (it->empty() || it->size() > kMaxBatch)
      throw ApiError(400, "invalid_field", "1 to " + std::to_string(kMaxBatch) + " events per batch", "events");
    // The whole batch is read before the store is touched, so one invalid event rejects the
    // request with nothing kept.
    std::vector<AnalyticsRecord> records;
    for (std::size_t i = 0; i < it->size(); ++i) records.push_back(readEvent((*it)[i], "events[" + std::to_string(i) + "]", c));
    const auto added = c.store.addAnalytics(records);
    return Response::json(200, {{"accepted", records.size()}, {"new", added}});
  });
}

}  // namespace orv::server
