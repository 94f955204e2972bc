#pragma once
// Which rooms exist, by name, and which of them a random search may enter. Every change of a
// room's membership that matters to matchmaking goes through this one lock, so a search pops
// an open room atomically and two searchers never end in two rooms of one.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "realtime/Wire.h"

namespace orv::realtime {

class Room;

struct RoomOptions {
  std::uint8_t maxPlayers = 2;
  std::uint32_t playerTtlMs = 60000, emptyRoomTtlMs = 2000;
  bool visible = true;
  Props props;                         // the room's properties at creation
  std::vector<std::string> published;  // keys shown in the lobby and matched by random joins
};

// A room as the nodes of a cluster share it (see ClusterRooms).
struct RoomState {
  std::string name;
  bool visible = true, open = false;  // open: a random search may enter it
  std::uint8_t maxPlayers = 2;
  std::vector<std::string> players;
  Props published;
  std::int64_t createdMs = 0;  // wall clock, so rooms of every node sort in one creation order
};

struct RoomListing {
  std::string name;
  std::uint8_t players = 0, maxPlayers = 0;
  Props published;
};

class Directory {
 public:
  using RoomFactory = std::function<std::shared_ptr<Room>(const std::string& name, const RoomOptions&)>;
  explicit Directory(RoomFactory factory) : factory_(std::move(factory)) {}

  enum class Outcome { Seated, Rejoin, NoMatch, NotFound, Full, Exists };
  struct Result {
    Outcome outcome;
    std::shared_ptr<Room> room;
    Admission how = Admission::Joined;
  };

  // The oldest open visible room whose published properties include `expected`; the seat is
  // taken here, under the lock, before the room itself admits the player.
  Result joinRandom(const std::string& player, const Props& expected);
  // A room with no name and visible to searches first looks for an open room that a random
  // search for its published properties would find, and seats the player there instead.
  Result create(const std::string& player, const std::string& name, const RoomOptions& options);
  // A player who already holds a seat in the room gets Rejoin.
  Result join(const std::string& player, const std::string& name);
  // Whether the player holds a seat of this room (for a rejoin by name).
  bool holdsSeat(const std::string& player, const std::string& name);

  // Called by a room, on its strand.
  void seatGone(const std::string& room, const std::string& player);
  bool closeIfEmpty(const std::string& room);  // true: the room is gone from the directory
  void setVisible(const std::string& room, bool visible);
  void publish(const std::string& room, const Props& published);

  std::vector<RoomListing> list(std::size_t max);
  std::optional<RoomState> state(const std::string& room);
  std::vector<RoomState> states();
  // Told the name of every room whose seats, visibility or published properties changed, or
  // that closed, and the player who took a seat if one did; called under the directory's
  // lock, so it must only take note.
  using Listener = std::function<void(const std::string& room, const std::string* seated)>;
  void setListener(Listener listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
  }
  std::size_t roomCount();
  // Hands every room out and forgets them (server shutdown).
  std::vector<std::shared_ptr<Room>> takeAll();

 private:
  struct Entry {
    std::shared_ptr<Room> room;
    bool visible = true;
    std::uint8_t maxPlayers = 2;
    std::vector<std::string> players;  // seats taken, active or not, and seats being taken
    Props published;
    std::uint64_t order = 0;
    std::int64_t createdMs = 0;
  };
  RoomState stateOf(const std::string& name, const Entry& e) const;
  void changed(const std::string& name, const std::string* seated = nullptr) {
    if (listener_) listener_(name, seated);
  }
  static bool matches(const Props& published, const Props& expected);
  static bool holds(const Entry& e, const std::string& player);
  std::unordered_map<std::string, Entry>::iterator findOpen(const std::string& player, const Props& expected);
  void reindex(const std::string& name, Entry& e);
  std::string freshName();

  RoomFactory factory_;
  Listener listener_;
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> rooms_;
  std::map<std::uint64_t, std::string> open_;  // creation order: visible, someone in, a seat free
  std::uint64_t nextOrder_ = 1;
  std::uint64_t nameCounter_ = 0;
};

}  // namespace orv::realtime
