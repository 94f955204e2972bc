/*
 * Holds this node's rooms and decides who gets a seat in which. One mutex covers the room table
 * and the index of open rooms, so choosing a room and taking the seat are a single step. The index
 * is keyed by creation order, which makes random joins fill the oldest matching room first. A
 * change to seats or visibility goes through reindex and is then reported through changed, still
 * under the lock. The private helpers rely on their caller holding that lock.
 */
#include "realtime/Directory.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace orv::realtime {

// An expected null means the key must be absent: {mode: 1, map: null} matches a room publishing
// just mode 1, but not one that also publishes map. Empty expectations match any room.
bool Directory::matches(const Props& published, const Props& expected) {
  for (const auto& [key, value] : expected) {
    const auto* have = findProp(published, key);
    if (std::holds_alternative<std::monostate>(value)) {
      if (have) return false;
    } else if (!have || *have != value) {
      return false;
    }
  }
  return true;
}

bool Directory::holds(const Entry& e, const std::string& player) {
  return std::find(e.players.begin(), e.players.end(), player) != e.players.end();
}

// Must follow each change to the players or visibility. In a room for 4, the fourth player takes
// it out of the index and a leaver puts it back at its old place; repeating the call changes
// nothing. Empty rooms stay out, so a search cannot pick one about to close.
void Directory::reindex(const std::string& name, Entry& e) {
  const bool open = e.visible && !e.players.empty() && e.players.size() < e.maxPlayers;
  if (open) open_.emplace(e.order, name);
  else open_.erase(e.order);
}

// Rooms where the player already sits are skipped, so a random join cannot seat someone twice. The
// iterator is good only while the caller keeps the lock.
std::unordered_map<std::string, Directory::Entry>::iterator Directory::findOpen(const std::string& player,
                                                                                 const Props& expected) {
  for (const auto& [order, name] : open_) {
    auto it = rooms_.find(name);
    if (it != rooms_.end() && !holds(it->second, player) && matches(it->second.published, expected)) return it;
  }
  return rooms_.end();
}

Directory::Result Directory::joinRandom(const std::string& player, const Props& expected) {
  std::lock_guard lock(mutex_);
  auto it = findOpen(player, expected);
  if (it == rooms_.end()) return {Outcome::NoMatch, nullptr};
  it->second.players.push_back(player);
  reindex(it->first, it->second);
  changed(it->first, &player);
  return {Outcome::Seated, it->second.room, Admission::Joined};
}

std::string Directory::freshName() {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  for (;;) {
    // Service-chosen names start with '#', which the game's own names (digits) never do.
    char buf[32];
    // The last four digits are random and the counter precedes them: counter 1 with beef gives
    // #1beef. The loop covers a room that was created under such a name by request.
    std::snprintf(buf, sizeof buf, "#%llx%04llx", static_cast<unsigned long long>(++nameCounter_),
                  static_cast<unsigned long long>(rng() & 0xFFFF));
    if (!rooms_.count(buf)) return buf;
  }
}

Directory::Result Directory::create(const std::string& player, const std::string& name, const RoomOptions& options) {
  Props published;
  for (const auto& key : options.published)
    if (const auto* v = findProp(options.props, key)) published.emplace_back(key, *v);
  std::lock_guard lock(mutex_);
  // A visible room without a name is really a random search: the player joins a room matching the
  // values to be published, and a new one is built only if there is none.
  if (name.empty() && options.visible) {
    auto it = findOpen(player, published);
    if (it != rooms_.end()) {
      it->second.players.push_back(player);
      reindex(it->first, it->second);
      changed(it->first, &player);
      return {Outcome::Seated, it->second.room, Admission::Joined};
    }
  }
  if (!name.empty() && rooms_.count(name)) return {Outcome::Exists, nullptr};
  const std::string actual = name.empty() ? freshName() : name;
  Entry e;
  // Built before anything is inserted, so a factory that throws leaves no half-made room behind.
  e.room = factory_(actual, options);
  e.visible = options.visible;
  e.maxPlayers = options.maxPlayers;
  e.players.push_back(player);
  e.published = std::move(published);
  // The counter orders rooms within this process; createdMs serves as the score that orders them
  // across the cluster.
  e.order = nextOrder_++;
  e.createdMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
  auto room = e.room;
  auto [it, inserted] = rooms_.emplace(actual, std::move(e));
  reindex(actual, it->second);
  changed(actual, &player);
  return {Outcome::Seated, room, Admission::Created};
}

Directory::Result Directory::join(const std::string& player, const std::string& name) {
  std::lock_guard lock(mutex_);
  auto it = rooms_.find(name);
  if (it == rooms_.end()) return {Outcome::NotFound, nullptr};
  auto& e = it->second;
  // Tested before the room is found full, so a player who holds a seat can return to a full room.
  // No seat is added and nothing is reported.
  if (holds(e, player)) return {Outcome::Rejoin, e.room, Admission::Rejoined};
  if (e.players.size() >= e.maxPlayers) return {Outcome::Full, nullptr};
  e.players.push_back(player);
  reindex(name, e);
  changed(name, &player);
  return {Outcome::Seated, e.room, Admission::Joined};
}

bool Directory::holdsSeat(const std::string& player, const std::string& name) {
  std::lock_guard lock(mutex_);
  auto it = rooms_.find(name);
  return it != rooms_.end() && holds(it->second, player);
}

// The room stays in the table even when its last player leaves; closeIfEmpty removes it.
void Directory::seatGone(const std::string& room, const std::string& player) {
  std::lock_guard lock(mutex_);
  auto it = rooms_.find(room);
  if (it == rooms_.end()) return;
  auto& players = it->second.players;
  if (auto p = std::find(players.begin(), players.end(), player); p != players.end()) players.erase(p);
  reindex(room, it->second);
  changed(room);
}

// True also when the room is already gone, so calling it twice does no harm. The check and the
// removal share one lock, so nobody can be seated between them.
bool Directory::closeIfEmpty(const std::string& room) {
  std::lock_guard lock(mutex_);
  auto it = rooms_.find(room);
  if (it == rooms_.end()) return true;
  if (!it->second.players.empty()) return false;  // a seat is being taken: the room stays
  open_.erase(it->second.order);
  rooms_.erase(it);
  // Reported after the removal, so the cluster's sync finds no state for the name and drops it
  // from Redis.
  changed(room);
  return true;
}

// Hiding a room keeps it from searches and the lobby, but join by name does not look at
// visibility.
void Directory::setVisible(const std::string& room, bool visible) {
  std::lock_guard lock(mutex_);
  auto it = rooms_.find(room);
  if (it == rooms_.end()) return;
  it->second.visible = visible;
  reindex(room, it->second);
  changed(room);
}

// Replaces the whole set rather than merging. Being open does not depend on these values, so the
// index is left alone.
void Directory::publish(const std::string& room, const Props& published) {
  std::lock_guard lock(mutex_);
  auto it = rooms_.find(room);
  if (it == rooms_.end()) return;
  it->second.published = published;
  changed(room);
}

std::vector<RoomListing> Directory::list(std::size_t max) {
  std::lock_guard lock(mutex_);
  std::vector<RoomListing> out;
  // The lobby shows visible rooms in creation order, full ones too.
  std::map<std::uint64_t, const std::pair<const std::string, Entry>*> byOrder;
  // The table is unordered, so the rooms are sorted by order first. The pointers into it hold
  // because the lock is kept to the end.
  for (const auto& kv : rooms_)
    if (kv.second.visible) byOrder.emplace(kv.second.order, &kv);
  for (const auto& [order, kv] : byOrder) {
    if (out.size() >= max) break;
    out.push_back({kv->first, static_cast<std::uint8_t>(kv->second.players.size()), kv->second.maxPlayers,
                   kv->second.published});
  }
  return out;
}

RoomState Directory::stateOf(const std::string& name, const Entry& e) const {
  // The same condition as in reindex; the two must change together, or the cluster would offer
  // rooms this node does not.
  const bool open = e.visible && !e.players.empty() && e.players.size() < e.maxPlayers;
  return {name, e.visible, open, e.maxPlayers, e.players, e.published, e.createdMs};
}

std::optional<RoomState> Directory::state(const std::string& room) {
  std::lock_guard lock(mutex_);
  auto it = rooms_.find(room);
  if (it == rooms_.end()) return std::nullopt;
  return stateOf(it->first, it->second);
}

std::vector<RoomState> Directory::states() {
  std::lock_guard lock(mutex_);
  std::vector<RoomState> out;
  out.reserve(rooms_.size());
  for (const auto& [name, e] : rooms_) out.push_back(stateOf(name, e));
  return out;
}

std::size_t Directory::roomCount() {
  std::lock_guard lock(mutex_);
  return rooms_.size();
}

// Hands the rooms over so the caller can work on them without the lock. The listener is not told,
// and ClusterRooms::stop drops what states() returns, so it has to run first for the rooms to
// leave Redis at once.
std::vector<std::shared_ptr<Room>> Directory::takeAll() {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<Room>> out;
  for (auto& kv : rooms_) out.push_back(std::move(kv.second.room));
  rooms_.clear();
  open_.clear();
  return out;
}

}  // namespace orv::realtime
