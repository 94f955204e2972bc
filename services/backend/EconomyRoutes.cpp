// Virtual currency with its ledger, statistics with their combining rules and weekly versions,
// and leaderboards.
#include <algorithm>
#include <limits>

#include "backend/Backend.h"
#include "backend/Fields.h"
#include "backend/MatchPrizes.h"

namespace orv::server {
namespace {

using nlohmann::json;

constexpr std::int64_t kMaxAmount = 1'000'000'000;       // one change
constexpr std::int64_t kMaxBalance = 1'000'000'000'000;  // a balance, far inside JSON's exact integers

// "XP" and "Level" keep the last value sent; every other statistic sums.
bool keepsLast(const std::string& name) { return name == "XP" || name == "Level"; }

// Weekly statistics are filed under the week of the given time and all others under version 0.
// Writes and reads both use this, so they meet on the same version.
std::int64_t currentVersion(const std::string& name, std::int64_t now) {
  return isWeeklyStatistic(name) ? weekVersion(now) : 0;
}

// Reads the first {} piece, so it suits only routes whose pattern has one there.
std::string statisticName(const Call& c) {
  const auto& name = c.params[0];
  if (!fields::isName(name)) throw ApiError(400, "invalid_field", "a statistic name is 1 to 128 of A-Z a-z 0-9 _ . -", "name");
  return name;
}

// Serves both the add and the subtract route. The amount sent must be positive, and the direction
// comes from the flag alone, so a client cannot turn an addition into a subtraction with a minus
// sign.
Response changeCurrency(Call& c, bool add) {
  const json body = c.body();
  const auto code = fields::text(body, "code", 1, 8);
  if (code != "CH") throw ApiError(400, "unknown_currency", "the only currency is CH", "code");
  const auto amount = fields::integer(body, "amount", 1, kMaxAmount);
  const auto reason = fields::text(body, "reason", 1, 200);
  // An addition that names a match takes its own path: the prize is checked, then paid through
  // payMatchPrize, and the function returns without reaching the ordinary change below. A repeated
  // claim is answered with 409, and the balance is read afresh for the reply.
  if (const auto matchId = fields::optionalText(body, "matchId", 1, 64)) {
    if (!add) throw ApiError(400, "invalid_field", "only a prize (an addition) names a match", "matchId");
    // The result is not used, so this check can refuse a claim only by throwing, and it has to run
    // before the payment.
    checkMatchPrize(c, *matchId, amount);
    const auto paid = c.store.payMatchPrize(*matchId, "currency", c.player, amount, kMaxBalance, c.now);
    if (paid == PrizeStatus::AlreadyPaid)
      throw ApiError(409, "prize_paid", "the prize of match " + *matchId + " was paid already", "matchId");
    if (paid == PrizeStatus::Overflow)
      throw ApiError(400, "out_of_range", "the balance would pass " + std::to_string(kMaxBalance), "amount");
    return Response::json(200, {{code, c.store.balances(c.player)[code]}});
  }
  // Subtracting 300 passes -300. The limit on the balance goes along with the change, so the
  // store's status decides the outcome and no separate read of the balance is needed here.
  const auto r = c.store.changeCurrency(c.player, code, add ? amount : -amount, kMaxBalance, reason, c.now);
  if (r.status == CurrencyStatus::Insufficient)
    throw ApiError(409, "insufficient_funds", "the balance is " + std::to_string(r.balance) + " CH", "amount");
  if (r.status == CurrencyStatus::Overflow)
    throw ApiError(400, "out_of_range", "the balance would pass " + std::to_string(kMaxBalance), "amount");
  return Response::json(200, {{code, r.balance}});
}

json entryJson(const LeaderboardEntry& e) {
  return {{"position", e.position},   {"playerId", e.playerId}, {"displayName", e.displayName},
          {"avatarUrl", e.avatarUrl}, {"country", e.country},   {"level", e.level},
          {"value", e.value}};
}

json boardJson(const std::string& name, std::int64_t version, const std::vector<LeaderboardEntry>& entries) {
  json list = json::array();
  for (const auto& e : entries) list.push_back(entryJson(e));
  // The reset time follows from the version shown, not from today: version 0 gives
  // 1970-01-12T00:00:00Z, and a past week's board gives a time already gone. Statistics without
  // weeks give null.
  json next = isWeeklyStatistic(name) ? json(isoTime(weekStart(version + 1))) : json(nullptr);
  return {{"name", name}, {"version", version}, {"nextReset", next}, {"entries", list}};
}

}  // namespace

void addEconomyRoutes(Backend& b) {
  b.add("GET", "/v1/me/currency", true, [](Call& c) {
    // Starting from zero keeps CH in the answer for a player whose balances come back empty.
    json out = {{"CH", 0}};
    for (const auto& [code, amount] : c.store.balances(c.player)) out[code] = amount;
    return Response::json(200, out);
  });
  b.add("POST", "/v1/me/currency/add", true, [](Call& c) { return changeCurrency(c, true); });
  b.add("POST", "/v1/me/currency/subtract", true, [](Call& c) { return changeCurrency(c, false); });
  b.add("GET", "/v1/me/currency/ledger", true, [](Call& c) {
    const auto limit = fields::queryInteger(c.req, "count", 50, 1, 500);
    json rows = json::array();
    for (const auto& r : c.store.ledger(c.player, limit))
      rows.push_back({{"id", r.id}, {"code", r.code}, {"delta", r.delta}, {"balance", r.balance},
                      {"reason", r.reason}, {"at", isoTime(r.at)}});
    return Response::json(200, {{"entries", rows}});
  });

  // Works in three steps: read and check every update, settle the match prize if one is named,
  // then write. An invalid update or a refused prize therefore stops the call before
  // updateStatistics, and the other updates in the list, such as XP, are not written either.
  b.add("POST", "/v1/me/statistics", true, [](Call& c) {
    const json body = c.body();
    auto it = body.find("updates");
    if (it == body.end() || !it->is_array()) throw ApiError(400, "invalid_field", "updates must be a list", "updates");
    if (it->empty() || it->size() > 64) throw ApiError(400, "invalid_field", "1 to 64 updates per call", "updates");
    std::vector<StatUpdate> updates;
    for (std::size_t i = 0; i < it->size(); ++i) {
      const auto& u = (*it)[i];
      const std::string field = "updates[" + std::to_string(i) + "]";
      if (!u.is_object()) throw ApiError(400, "invalid_field", field + " must be an object", field);
      std::string name;
      std::int64_t value = 0;
      try {
        name = fields::text(u, "name", 1, 128);
        // The 32-bit range makes the narrowing cast below lossless.
        value = fields::integer(u, "value", std::numeric_limits<std::int32_t>::min(),
                                std::numeric_limits<std::int32_t>::max());
      } catch (const ApiError& e) {
        throw ApiError(e.status, e.code, field + ": " + e.what(), field + "." + e.field);
      }
      if (!fields::isName(name))
        throw ApiError(400, "invalid_field", "a statistic name is 1 to 128 of A-Z a-z 0-9 _ . -", field + ".name");
      // The week comes from the server's time of the call, so a client cannot write into another
      // week.
      updates.push_back({name, currentVersion(name, c.now), static_cast<std::int32_t>(value), keepsLast(name)});
    }
    // "CoinsWon" increases (and their country and league forms) marked with a match are that
    // match's prize: each at most its cap, from its winner, once.
    if (const auto matchId = fields::optionalText(body, "matchId", 1, 64)) {
      // Only the largest value is checked, because the cap applies to each one and not to their
      // sum: 300, 300 and 120 are checked as 300. Starting at 0 means that a call with no such
      // statistic, or only negative ones, is checked as 0.
      std::int64_t largest = 0;
      for (const auto& u : updates)
        if (u.name.size() >= 8 && u.name.compare(u.name.size() - 8, 8, "CoinsWon") == 0)
          largest = std::max<std::int64_t>(largest, u.value);
      checkMatchPrize(c, *matchId, largest);
      if (c.store.payMatchPrize(*matchId, "statistics", c.player, largest, kMaxBalance, c.now) == PrizeStatus::AlreadyPaid)
        throw ApiError(409, "prize_paid", "the CoinsWon of match " + *matchId + " were counted already", "matchId");
    }
    c.store.updateStatistics(c.player, updates, c.now);
    return Response::json(200, {{"updated", updates.size()}});
  });

  // An unknown match gives 404 before the player list is looked at, and a known match the caller
  // did not play in gives 403. The player's id is wrapped as JSON so that it compares with the
  // list's elements.
  b.add("GET", "/v1/matches/{}", true, [](Call& c) {
    const auto record = c.store.matchRecord(c.params[0]);
    if (!record) throw ApiError(404, "no_such_match", "no match " + c.params[0] + " is recorded");
    const json j = matchRecordJson(*record);
    const auto& players = j["players"];
    if (std::find(players.begin(), players.end(), json(c.player)) == players.end())
      throw ApiError(403, "not_a_player", "only the match's players read its record");
    return Response::json(200, j);
  });

  b.add("GET", "/v1/me/statistics", true, [](Call& c) {
    json out = json::array();
    // Rows from earlier weeks are left out, so a weekly statistic disappears from this list on
    // Monday until its first write of the new week.
    for (const auto& s : c.store.statistics(c.player))
      if (s.version == currentVersion(s.name, c.now))
        out.push_back({{"name", s.name}, {"value", s.value}, {"version", s.version}});
    return Response::json(200, {{"statistics", out}});
  });

  b.add("GET", "/v1/statistics/{}/versions", true, [](Call& c) {
    const auto name = statisticName(c);
    json list = json::array();
    if (!isWeeklyStatistic(name)) {
      // A statistic without weeks has the single version 0, with no start or end.
      list.push_back({{"version", 0}, {"startsAt", nullptr}, {"endsAt", nullptr}});
    } else {
      auto versions = c.store.statisticVersions(name);
      const auto current = weekVersion(c.now);
      // Removing the current week before adding it back avoids listing it twice: versions 3, 4 and
      // 5 in week 5 become 3 and 4, then 5 is appended. Versions later than the current week are
      // dropped too.
      versions.erase(std::remove_if(versions.begin(), versions.end(), [&](auto v) { return v >= current; }),
                     versions.end());
      versions.push_back(current);  // the current week is listed, last, even before its first write
      for (auto v : versions)
        list.push_back({{"version", v}, {"startsAt", isoTime(weekStart(v))}, {"endsAt", isoTime(weekStart(v + 1))}});
    }
    return Response::json(200, {{"name", name}, {"versions", list}});
  });

  b.add("GET", "/v1/leaderboards/{}", true, [](Call& c) {
    const auto name = statisticName(c);
    // Without a version the board is the current week's, or version 0 for a statistic that has no
    // weeks. Past weeks are read by passing a number from the versions route.
    const auto version = fields::queryInteger(c.req, "version", currentVersion(name, c.now), 0, 1'000'000);
    const auto start = fields::queryInteger(c.req, "start", 0, 0, 1'000'000);
    const auto count = fields::queryInteger(c.req, "count", 10, 1, 100);
    return Response::json(200, boardJson(name, version, c.store.leaderboard(name, version, start, count)));
  });

  b.add("GET", "/v1/leaderboards/{}/around-me", true, [](Call& c) {
    const auto name = statisticName(c);
    // The default version is chosen as on the full board, so both show the same week. The player
    // comes from the ticket, so a caller sees only their own surroundings here.
    const auto version = fields::queryInteger(c.req, "version", currentVersion(name, c.now), 0, 1'000'000);
    const auto count = fields::queryInteger(c.req, "count", 3, 1, 25);
    return Response::json(200, boardJson(name, version, c.store.leaderboardAround(name, version, c.player, count)));
  });
}

}  // namespace orv::server
