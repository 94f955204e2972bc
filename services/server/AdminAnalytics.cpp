/*
 * Lists the stored analytics events of a time range as a JSON array; an empty bound leaves that
 * side open, and a bad one ends the command with status 2 before the store is asked.
 */
#include <iostream>
#include <limits>

#include <nlohmann/json.hpp>

#include "backend/Clock.h"
#include "server/Admin.h"
#include "storage/Store.h"

namespace orv::server {

int printAnalytics(Store& store, const AdminCommand& cmd) {
  std::int64_t from = 0, to = std::numeric_limits<std::int64_t>::max();
  // Each option text is paired with the address of the bound it sets, so both go through the same
  // check.
  for (auto [text, into] : {std::pair{&cmd.from, &from}, std::pair{&cmd.to, &to}}) {
    if (text->empty()) continue;
    const auto t = parseIsoTime(*text);
    if (!t) {
      std::cerr << "--from and --to take a time such as 2024-01-08T12:00:00Z, not " << *text << "\n";
      return 2;
    }
    *into = *t;
  }
  nlohmann::json out = nlohmann::json::array();
  for (const auto& e : store.analytics(cmd.eventName, from, to, cmd.limit)) {
    // Malformed text gives a discarded value instead of an exception; the event is still listed,
    // with {} as its parameters.
    auto params = nlohmann::json::parse(e.parameters, nullptr, false);
    out.push_back({{"uid", e.uid},
                   {"playerId", e.playerId},
                   {"event", e.name},
                   {"kind", e.kind},
                   {"parameters", params.is_discarded() ? nlohmann::json::object() : params},
                   {"at", isoTime(e.clientAt)},
                   {"receivedAt", isoTime(e.receivedAt)}});
  }
  std::cout << out.dump(2) << "\n";
  return 0;
}

}  // namespace orv::server
