// orvanel-sim online-match --server URL --seed N [--count K] [--faults SPEC] --json: whole online
// matches between two headless games through a real orvanel-server, each game started on its own
// data folder and logged in through the backend, with its own realtime client.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <regex>
#include <thread>

#include <nlohmann/json.hpp>

#include "apps/orvanel-sim/Command.h"
#include "game/platform/Log.h"
#include "game/platform/SettingsStore.h"
#include "host/crypto/OpenSslCrypto.h"
#include "host/headless/MemorySettingsStore.h"
#include "host/net/GameLogin.h"
#include "host/net/NetOnlineMatch.h"

namespace orv::sim {
namespace {
using nlohmann::json;

// Printed by --help. The flags, limits and output keys named here are written out by hand, so a
// change to the parser or to the result object below needs the same change in this text.
const char* HELP =
    "usage: orvanel-sim online-match --server URL --seed N [--count K] [--faults SPEC] [--realtime WSURL]\n"
    "                                [--data-dir DIR] --json\n"
    "Plays K (default 1) whole online matches between two headless games through orvanel-server at URL\n"
    "(its backend, http://HOST:PORT). Each game starts on its own data folder (DIR/a and DIR/b, default a\n"
    "new temporary folder removed afterwards), logs in through the backend and joins the realtime service\n"
    "(--realtime, default ws://HOST:PORT+1, where orvanel-server runs it unless told otherwise); the\n"
    "computer's search plays both seats, on a loop clock of 50 ms frames the tool controls. Match i uses\n"
    "seed N+i. With --server-b (and --realtime-b, default as for --realtime) the second game logs in and\n"
    "plays through that server instead: another node of the same cluster.\n"
    "SPEC is a comma-separated list of faults, each injected once per match after the break:\n"
    "  drop-watcher-after-cuehit  the watcher's link is cut while it replays the shooter's stroke; it\n"
    "                             reconnects and rejoins by itself\n"
    "  drop-shooter:SECONDS       on the shooter's turn its network is down for SECONDS of loop time\n"
    "                             (more than 25: it loses the match by leaving)\n"
    "  drop-both                  both links are cut at one turn's begin\n"
    "  lie-table                  the first game reports its table with a ball moved 5 cm after every\n"
    "                             replay, so the shooter denies it\n"
    "Prints {\"matches\", \"turns\", \"tablesAgreed\", \"denials\", \"winnersAgreed\", \"rejoins\", \"redirects\",\n"
    "\"losses\", \"coins\": [[before, after], [before, after]], \"serverFlags\"}: counts over all matches (tablesAgreed\n"
    "and winnersAgreed count matches), losses lists matches that ended off the table, coins are the\n"
    "backend balances of the two players, and serverFlags lists what the server's own re-simulation and\n"
    "referee found wrong in the matches (\"match I: ...\", empty for clean matches; null when the server\n"
    "names no matches). matchIds lists the server's id of each match (null where it gave none), for\n"
    "orvanel-server admin match ID; serverWinnersAgreed counts the matches whose recorded winner is the\n"
    "one both games showed.\n";

// Drops information lines and sends errors to std::cerr, not to the err stream the command is
// handed.
class ErrorsOnly final : public ILog {
 public:
  void Info(std::string_view) override {}
  void Error(std::string_view text) override { std::cerr << "orvanel: " << text << "\n"; }
};

// Checks all arguments first, then logs in two seats, notes their coins, plays the matches one
// after the other, compares each with the server's record, and reads the coins again. Seat 0
// belongs to the first server and seat 1 to the second throughout. Bad arguments throw before any
// folder is made or any server is contacted.
int RunOnlineMatch(const std::vector<std::string>& args, std::istream&, std::ostream& out, std::ostream& err) {
  std::string server, realtime, serverB, realtimeB, faultSpec, dataDir;
  uint64_t seed = 0;
  bool seedGiven = false;
  int count = 1;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument and moves i onto it, so the loop skips it. The name a still refers
    // to the flag itself, which keeps the messages right after the step.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size() || args[i + 1].empty()) throw BadInput(a + " needs a value; see --help");
      return args[++i];
    };
    // strtoll must stop at the end of the text, so "12x" is refused. A number too large for long
    // long comes back as the type's limit, which lies outside the ranges used here and is refused
    // as well.
    auto number = [&](long long lo, long long hi) {
      const std::string& v = value();
      char* end = nullptr;
      const long long n = std::strtoll(v.c_str(), &end, 10);
      if (*end != '\0' || n < lo || n > hi)
        throw BadInput(a + " must be a whole number in [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
      return n;
    };
    // Ends the command at once, without the required flags. Arguments before it have already been
    // parsed, so an error in one of those is still reported instead.
    if (a == "--help" || a == "-h") {
      out << HELP;
      return 0;
    } else if (a == "--server") {
      server = value();
    } else if (a == "--realtime") {
      realtime = value();
    } else if (a == "--server-b") {
      serverB = value();
    } else if (a == "--realtime-b") {
      realtimeB = value();
    } else if (a == "--seed") {
      // The upper limit of 2^40 leaves ample room for adding the match index without overflow.
      seed = static_cast<uint64_t>(number(0, 1LL << 40));
      seedGiven = true;
    } else if (a == "--count") {
      count = static_cast<int>(number(1, 1000));
    } else if (a == "--faults") {
      // Does not use value(), because that refuses an empty text.
      if (i + 1 >= args.size()) throw BadInput("--faults needs a value; see --help");
      faultSpec = args[++i];  // may be empty: no faults
    } else if (a == "--data-dir") {
      dataDir = value();
    } else if (a != "--json") {
      // --json is accepted without effect, since the result is printed as JSON either way.
      throw BadInput("unknown argument '" + a + "'; see --help");
    }
  }
  // Captures host and port. The host may contain no slash or colon and nothing but one slash may
  // follow the port, so an address with a path is refused.
  static const std::regex http(R"(^http://([^/:]+):(\d+)/?$)");
  std::smatch m;
  if (!std::regex_match(server, m, http)) throw BadInput("--server must be an http://HOST:PORT address; see --help");
  if (!seedGiven) throw BadInput("--seed is required; see --help");
  if (realtime.empty()) realtime = "ws://" + m[1].str() + ":" + std::to_string(std::stoi(m[2].str()) + 1);
  if (realtime.rfind("ws://", 0) != 0) throw BadInput("--realtime must be a ws://HOST:PORT address");
  // Without a second server both seats share the first one, and with it a given --realtime. When
  // --server-b is set, --realtime is not carried over; the address then comes from the second
  // server's own host and port.
  if (serverB.empty()) {
    serverB = server;
    if (realtimeB.empty()) realtimeB = realtime;
  }
  // Matching again replaces the captures in m, so the default for the first realtime address has
  // to be worked out before this line.
  if (!std::regex_match(serverB, m, http)) throw BadInput("--server-b must be an http://HOST:PORT address; see --help");
  if (realtimeB.empty()) realtimeB = "ws://" + m[1].str() + ":" + std::to_string(std::stoi(m[2].str()) + 1);
  if (realtimeB.rfind("ws://", 0) != 0) throw BadInput("--realtime-b must be a ws://HOST:PORT address");
  std::string why;
  const auto faults = OnlineFaults::Parse(faultSpec, why);
  if (!faults) throw BadInput("--faults: " + why + "; see --help");

  ErrorsOnly log;
  SetLog(&log);
  InstallOpenSslCrypto();
  const bool temporary = dataDir.empty();
  if (temporary) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/orvanel-online-match-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("cannot make a temporary folder");
    dataDir = tmpl;
  }
  std::vector<OnlineSeatLogin> logins;
  // The order fixes the seats: logins[0] is "a" on the first server and logins[1] is "b" on the
  // second. The code below picks the server by that index.
  for (const char* seat : {"a", "b"}) {
    const std::string dir = (std::filesystem::path(dataDir) / seat).string();
    std::filesystem::create_directories(dir);
    auto login = LoginGameFolder(seat == std::string("a") ? server : serverB, dir, ShippedFolder(), seat == std::string("a") ? "Ann" : "Bo", why);
    if (!login) {
      // A failed login ends the command with code 1 rather than as bad input. The log is a local
      // object, so it is uninstalled before the return, and a temporary folder is removed; a
      // folder given by --data-dir stays.
      err << "orvanel-sim: " << why << "\n";
      SetLog(nullptr);
      if (temporary) std::filesystem::remove_all(dataDir);
      return 1;
    }
    logins.push_back(*login);
  }
  json coins = json::array();
  std::vector<std::optional<int64_t>> before;
  // Read before the first match so that the result can show the change. A balance that cannot be
  // read stays empty and is printed as null.
  for (size_t s = 0; s < logins.size(); ++s) before.push_back(BackendCoins(s == 0 ? server : serverB, logins[s].ticket));

  // Both games run in this one process: what the match code keeps in settings is kept in memory,
  // apart from the data folders, which only the logins use.
  MemorySettingsStore matchSettings;
  SetSettingsStore(&matchSettings);
  int turns = 0, tablesAgreed = 0, denials = 0, winnersAgreed = 0, rejoins = 0, redirects = 0;
  json losses = json::array();
  json matchIds = json::array();
  json serverFlags = json::array();
  bool anyMatchId = false;
  int serverWinnersAgreed = 0;
  for (int i = 0; i < count; ++i) {
    // The logins are reused for every match, while the seed moves on by one each time.
    const auto r = PlayOnlineMatch(realtime, realtimeB, logins[0], logins[1], seed + static_cast<uint64_t>(i), *faults);
    turns += r.turns;
    tablesAgreed += r.tablesAgreed;
    denials += r.denials;
    winnersAgreed += r.winnersAgreed;
    rejoins += r.rejoins;
    redirects += r.redirects;
    if (!r.loss.empty()) losses.push_back({{"match", i}, {"seed", seed + static_cast<uint64_t>(i)}, {"how", r.loss},
                                           {"winner", r.winner}});
    // One entry is added per match, null included, so index i of matchIds stays match i.
    matchIds.push_back(r.matchId.empty() ? json(nullptr) : json(r.matchId));
    // Without an id there is no record to ask for, so the match skips the comparison with the
    // server but has already been counted above.
    if (r.matchId.empty()) continue;
    anyMatchId = true;
    const std::string prefix = "match " + std::to_string(i) + ": ";
    // The server follows the match on threads of its own: its record may trail the games a little.
    json record;
    // Asks up to 60 times with 50 ms between, about 3 seconds plus the time of the requests. If
    // the record never reads "finished", the last answer is still used below.
    for (int attempt = 0; attempt < 60; ++attempt) {
      const auto text = BackendMatchRecord(server, logins[0].ticket, r.matchId);
      // Parsing without exceptions turns broken text into a discarded value, which is no object,
      // so it is retried like a missing answer.
      record = text ? json::parse(*text, nullptr, false) : json();
      if (record.is_object() && record.value("state", "") == "finished") break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!record.is_object()) {
      serverFlags.push_back(prefix + "the server's record of the match cannot be read");
      continue;
    }
    for (const auto& f : record.value("flags", json::array())) serverFlags.push_back(prefix + f.get<std::string>());
    // The games name the winner by display name and the server by player id; the login holds both
    // and links them. A match that did not finish is not counted.
    for (const auto& l : logins)
      if (r.finished && l.name == r.winner && record.value("winner", json()) == json(l.playerId)) ++serverWinnersAgreed;
  }
  SetSettingsStore(nullptr);
  for (size_t s = 0; s < logins.size(); ++s) {
    const auto after = BackendCoins(s == 0 ? server : serverB, logins[s].ticket);
    coins.push_back({before[s] ? json(*before[s]) : json(nullptr), after ? json(*after) : json(nullptr)});
  }
  SetLog(nullptr);
  if (temporary) std::filesystem::remove_all(dataDir);
  // serverFlags is null if no match had an id, which keeps "nothing to check" apart from an empty
  // list.
  const json result{{"matches", count},         {"turns", turns},   {"tablesAgreed", tablesAgreed},
                    {"denials", denials},       {"winnersAgreed", winnersAgreed}, {"rejoins", rejoins},
                    {"redirects", redirects}, {"losses", losses},         {"coins", coins},   {"serverFlags", anyMatchId ? serverFlags : json(nullptr)},
                    {"matchIds", matchIds},     {"serverWinnersAgreed", serverWinnersAgreed}};
  out << result.dump() << "\n";
  // Success needs both games to agree on the winner and on the tables in every match. Denials,
  // losses and server flags are reported but do not change the exit code by themselves.
  return winnersAgreed == count && tablesAgreed == count ? 0 : 1;
}

RegisterCommand reg("online-match", "--server URL --seed N [--count K] [--faults SPEC] --json: online matches through a server",
                    RunOnlineMatch);

}  // namespace
}  // namespace orv::sim
