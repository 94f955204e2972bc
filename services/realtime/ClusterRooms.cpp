/*
 * Keeps this node's rooms registered in Redis and answers where a room is or which one a player
 * can join. Directory changes arrive through the listener, which just marks the room dirty; one
 * sync thread then writes the room's current state, and rewrites the live rooms at each refresh.
 * Searches, claims and lookups go over a second connection and block their caller. Results default
 * to Unavailable, so a Redis that fails to answer is told apart from one that found nothing. The
 * sync connection is used by start, then by the sync thread, and by stop after that thread has
 * ended, so it needs no lock.
 */
#include "realtime/ClusterRooms.h"

#include <boost/asio/post.hpp>
#include <charconv>
#include <chrono>
#include <random>

#include <spdlog/spdlog.h>

#include "realtime/ClusterScripts.h"

namespace orv::realtime {

namespace {

// Each script is built once, on first use, and shared by the threads that run it; evalArgs needs
// its hash and loadScripts its source.
const redis::Script& publishScript() {
  static const redis::Script s(scripts::kPublish);
  return s;
}
const redis::Script& dropScript() {
  static const redis::Script s(scripts::kDrop);
  return s;
}
const redis::Script& searchScript() {
  static const redis::Script s(scripts::kSearch);
  return s;
}
const redis::Script& locateScript() {
  static const redis::Script s(scripts::kLocate);
  return s;
}
const redis::Script& releaseScript() {
  static const redis::Script s(scripts::kRelease);
  return s;
}
const redis::Script& listScript() {
  static const redis::Script s(scripts::kList);
  return s;
}

// The key count is 0 because the scripts build their key names from ARGV, so args[0] is ARGV[1] in
// Lua.
std::vector<std::string> evalArgs(const redis::Script& s, std::vector<std::string> args) {
  std::vector<std::string> out = {"EVALSHA", s.sha1, "0"};
  for (auto& a : args) out.push_back(std::move(a));
  return out;
}

// The info hash of a room: its node, seats and published values.
void appendInfo(std::vector<std::string>& out, const std::string& node, std::uint8_t maxPlayers, bool visible,
                const std::vector<std::string>& players, const Props& published) {
  // Fields and values alternate, as HSET needs. The seat count comes from the same list as the s:
  // fields below, so the two agree.
  out.insert(out.end(), {"node", node, "max", std::to_string(maxPlayers), "n", std::to_string(players.size()), "vis",
                         visible ? "1" : "0"});
  // The prefix keeps a property called "max" (p:max) apart from the room's own max field.
  for (const auto& [key, value] : published) {
    out.push_back("p:" + key);
    out.push_back(encodeProp(value));
  }
  for (const auto& p : players) {
    out.push_back("s:" + p);
    out.push_back("1");
  }
}

// Wall-clock time, since these scores order rooms made on different machines; a steady clock has
// no common starting point between them.
std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// The scripts compare these texts for equality, so the tag keeps the number 42 (i:42) apart from
// the string "42" (s:42), and the string "n" (s:n) apart from null.
std::string encodeProp(const PropValue& v) {
  if (const auto* i = std::get_if<std::int32_t>(&v)) return "i:" + std::to_string(*i);
  if (const auto* s = std::get_if<std::string>(&v)) return "s:" + *s;
  return "n";
}

// Text without a known tag becomes null, and a number that does not parse or does not fit 32 bits
// becomes 0.
PropValue decodeProp(const std::string& s) {
  if (s.rfind("s:", 0) == 0) return s.substr(2);
  if (s.rfind("i:", 0) == 0) {
    std::int32_t v = 0;
    std::from_chars(s.data() + 2, s.data() + s.size(), v);
    return v;
  }
  return std::monostate{};
}

ClusterRooms::ClusterRooms(ClusterSettings settings, Directory& directory)
    : settings_(std::move(settings)), directory_(directory), redis_(settings_.redis), syncRedis_(settings_.redis) {}

ClusterRooms::~ClusterRooms() { stop(); }

void ClusterRooms::start() {
  // The node's address is in Redis before its first room, so searches elsewhere can send
  // players to it from the start (a Redis that is away gets it with the first refresh).
  syncRedis_.command({"SET", "orv:rt:node:" + settings_.node, settings_.publicAddress, "PX",
                      std::to_string(settings_.entryTtlMs)});
  directory_.setListener([this](const std::string& room, const std::string* seated) { changed(room, seated); });
  sync_ = std::thread([this] { syncLoop(); });
}

void ClusterRooms::stop() {
  // The destructor calls stop again; the second call must find nothing left to do.
  if (stopped_.exchange(true)) return;
  {
    // Set under the lock, or the sync thread could check the flag, miss the notify and sleep until
    // the next refresh.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // Both joins come before the rooms are dropped, otherwise a refresh still running could write a
  // dropped room back.
  if (sync_.joinable()) sync_.join();
  workers_.join();
  // A node that stops on purpose takes its rooms out of the lobby at once, not at their expiry.
  std::vector<std::vector<std::string>> drops = {{"DEL", "orv:rt:node:" + settings_.node}};
  for (const auto& room : directory_.states()) drops.push_back(evalArgs(dropScript(), {settings_.node, room.name}));
  loadScripts();
  syncRedis_.pipeline(drops);
  directory_.setListener({});
}

// Several jobs run at once on the pool, so two posted jobs may finish in either order.
void ClusterRooms::post(std::function<void()> job) { boost::asio::post(workers_, std::move(job)); }

// Directory reports changes with its own lock held, so this records the name and leaves Redis to
// the sync thread.
void ClusterRooms::changed(const std::string& room, const std::string* seated) {
  {
    std::lock_guard lock(mutex_);
    // Indexing creates the entry even when nobody was seated, and that alone marks the room for
    // writing.
    auto& players = dirty_[room];
    if (seated) players.push_back(*seated);
  }
  wake_.notify_one();
}

// The generator is per thread because workers may call this at the same time without a lock. 64
// random bits make a clash between nodes very unlikely, and the claim in Redis would still refuse
// one.
std::string ClusterRooms::freshName() {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  char buf[24];
  std::snprintf(buf, sizeof buf, "#%016llx", static_cast<unsigned long long>(rng()));
  return buf;
}

// The argument order is the script's ARGV order. With one expected property, its field and value
// are ARGV[8] and ARGV[9], the new room's visible and open flags ARGV[10] and ARGV[11], and its
// info pairs start at ARGV[12].
ClusterRooms::Found ClusterRooms::search(const std::string& player, const Props& expected,
                                         const std::string& createName, const RoomOptions* create) {
  std::vector<std::string> args = {settings_.node,
                                   std::to_string(settings_.entryTtlMs),
                                   player,
                                   std::to_string(settings_.reserveMs),
                                   create ? createName : std::string(),
                                   std::to_string(nowMs()),
                                   std::to_string(expected.size())};
  for (const auto& [key, value] : expected) {
    args.push_back("p:" + key);
    args.push_back(encodeProp(value));
  }
  if (create) {
    Props published;
    for (const auto& key : create->published)
      if (const auto* v = findProp(create->props, key)) published.emplace_back(key, *v);
    args.push_back(create->visible ? "1" : "0");
    // The searcher already fills one seat, so a room for one player is full from the start and
    // must not be offered to other searches.
    args.push_back(create->visible && create->maxPlayers > 1 ? "1" : "0");
    appendInfo(args, settings_.node, create->maxPlayers, create->visible, {player}, published);
  }
  const auto r = redis_.eval(searchScript(), {}, args);
  // An error reply is not an array, so a failed script also ends as Unavailable.
  if (!r || r->type != redis::Reply::Type::Array || r->elements.empty()) return {};
  const auto& e = r->elements;
  const auto& what = e[0].str;
  if (what == "found" && e.size() == 4) {
    // The script searches the whole cluster, so the room it finds may well be this node's own; no
    // redirect is needed then.
    if (e[2].str == settings_.node) return {Found::Kind::Here, e[1].str, {}};
    return {Found::Kind::There, e[1].str, e[3].str};
  }
  if (what == "created" && e.size() >= 2) return {Found::Kind::Here, e[1].str, {}};
  if (what == "exists") return {Found::Kind::Exists, {}, {}};
  if (what == "none") return {Found::Kind::None, {}, {}};
  return {};
}

// The script deletes the reservation only if it still names this player, so a late release cannot
// free a seat since kept for someone else.
void ClusterRooms::release(const std::string& room, const std::string& player) {
  redis_.eval(releaseScript(), {}, {room, player});
}

// SET NX answers nil when the key exists, which means another room has the name. The claim expires
// after entryTtlMs unless the room is in the directory by then and gets refreshed.
ClusterRooms::Found ClusterRooms::claim(const std::string& name) {
  const auto r = redis_.command({"SET", "orv:rt:room:" + name, settings_.node, "NX", "PX",
                                 std::to_string(settings_.entryTtlMs)});
  if (!r || r->isError()) return {};
  if (r->isNil()) return {Found::Kind::Exists, name, {}};
  return {Found::Kind::Here, name, {}};
}

ClusterRooms::Found ClusterRooms::locate(const std::string& name) {
  const auto r = redis_.eval(locateScript(), {}, {name});
  if (!r || r->type != redis::Reply::Type::Array) return {};
  if (r->elements.size() != 2) return {Found::Kind::None, name, {}};
  // Checked before the address, so a local room is still Here if this node's own address key has
  // expired.
  if (r->elements[0].str == settings_.node) return {Found::Kind::Here, name, {}};
  if (r->elements[1].str.empty()) return {Found::Kind::None, name, {}};  // its node is gone
  return {Found::Kind::There, name, r->elements[1].str};
}

// No value means Redis did not answer properly; an empty vector means there are no visible rooms.
std::optional<std::vector<RoomListing>> ClusterRooms::list(std::size_t max) {
  const auto r = redis_.eval(listScript(), {}, {std::to_string(max)});
  if (!r || r->type != redis::Reply::Type::Array) return std::nullopt;
  std::vector<RoomListing> out;
  for (const auto& room : r->elements) {
    if (room.elements.size() != 2) continue;
    RoomListing l;
    l.name = room.elements[0].str;
    const auto& h = room.elements[1].elements;
    // HGETALL comes back flat, a field and then its value, hence the step of two. Fields the
    // listing has no use for, such as the s: seats, are passed over.
    for (std::size_t i = 0; i + 1 < h.size(); i += 2) {
      const auto& f = h[i].str;
      const auto& v = h[i + 1];
      if (f == "n") l.players = static_cast<std::uint8_t>(redis::toInteger(v));
      else if (f == "max") l.maxPlayers = static_cast<std::uint8_t>(redis::toInteger(v));
      else if (f.rfind("p:", 0) == 0) l.published.emplace_back(f.substr(2), decodeProp(v.str));
    }
    out.push_back(std::move(l));
  }
  return out;
}

std::vector<std::string> ClusterRooms::publishArgs(const RoomState& room, const std::vector<std::string>& seated) const {
  std::vector<std::string> args = {settings_.node,
                                   std::to_string(settings_.entryTtlMs),
                                   room.name,
                                   std::to_string(room.createdMs),
                                   room.visible ? "1" : "0",
                                   room.open ? "1" : "0"};
  appendInfo(args, settings_.node, room.maxPlayers, room.visible, room.players, room.published);
  // The publish script ends a reservation when its player appears under s: or a:. A player who sat
  // down and left between two writes shows up only here.
  for (const auto& p : seated) {
    args.push_back("a:" + p);
    args.push_back("1");
  }
  return evalArgs(publishScript(), std::move(args));
}

// EVALSHA fails for a script Redis does not hold, and a new connection may lead to a restarted,
// empty server. The count is remembered only after a successful load, so a failed one is tried
// again.
void ClusterRooms::loadScripts() {
  const auto connections = syncRedis_.connections();
  if (connections == loadedFor_) return;
  std::vector<std::vector<std::string>> loads;
  for (const auto* s : {&publishScript(), &dropScript(), &searchScript(), &locateScript(), &listScript(), &releaseScript()})
    loads.push_back({"SCRIPT", "LOAD", s->source});
  if (syncRedis_.pipeline(loads)) loadedFor_ = connections;
}

void ClusterRooms::syncLoop() {
  // Due at once, so the first pass is a full refresh.
  auto nextFull = std::chrono::steady_clock::now();
  std::uint64_t lastConnections = 0;
  for (;;) {
    std::map<std::string, std::vector<std::string>> dirty;
    {
      std::unique_lock lock(mutex_);
      wake_.wait_until(lock, nextFull, [&] { return stopping_ || !dirty_.empty(); });
      if (stopping_) break;
      // The swap empties the shared map, and changes made during the Redis calls gather for the
      // next pass. The lock is released before the directory is asked, because Directory calls
      // changed while holding its own.
      dirty.swap(dirty_);
    }
    std::vector<std::vector<std::string>> commands;
    const auto now = std::chrono::steady_clock::now();
    // Every refresh writes every live room: the time-to-live is renewed, and a Redis that
    // restarted empty gets the lobby back.
    if (now >= nextFull) {
      // With the defaults, a refresh each 1000 ms against a 3000 ms lifetime, an entry outlives a
      // missed refresh.
      nextFull = now + std::chrono::milliseconds(settings_.refreshMs);
      commands.push_back({"SET", "orv:rt:node:" + settings_.node, settings_.publicAddress, "PX",
                          std::to_string(settings_.entryTtlMs)});
      for (const auto& room : directory_.states()) {
        const auto it = dirty.find(room.name);
        commands.push_back(publishArgs(room, it == dirty.end() ? std::vector<std::string>{} : it->second));
        // Already written in this pass, so the loop below must not send it again.
        if (it != dirty.end()) dirty.erase(it);
      }
    }
    for (const auto& [name, seated] : dirty) {
      // The current state decides, not the event: a room closed and made again under the same name
      // is published, one that is gone is dropped.
      if (auto room = directory_.state(name)) commands.push_back(publishArgs(*room, seated));
      else commands.push_back(evalArgs(dropScript(), {settings_.node, name}));
    }
    if (commands.empty()) continue;
    loadScripts();
    const auto replies = syncRedis_.pipeline(commands);
    if (!replies) {
      // Redis is away: what changed is written with the next refresh.
      nextFull = std::min(nextFull, now + std::chrono::milliseconds(200));
      continue;
    }
    for (const auto& r : *replies)
      if (r.isError()) spdlog::warn("realtime cluster: a directory write failed: {}", r.str);
    const auto connections = syncRedis_.connections();
    if (connections != lastConnections && lastConnections != 0)
      spdlog::info("realtime cluster: Redis reached again; {} live room(s) published", directory_.roomCount());
    lastConnections = connections;
  }
}

}  // namespace orv::realtime
