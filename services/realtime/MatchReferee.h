#pragma once
// One match as the server follows it. It keeps the agreed table (the rack at the start, then the
// watcher's resting table on VARProceed or the shooter's on VARDenial), re-simulates every CueHit
// from it with the game's own table and stroke component, compares the tables the devices report
// with its own, and runs the game's referee over the agreed shots, as a watching device does.
// It never answers the devices: what it finds goes into the match record only.
// Not thread-safe, and the game's match controller writes a few process-wide input flags: the
// caller runs every MatchReferee under one lock (MatchBook does).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "storage/Store.h"

namespace orv {
struct GameState;
}

namespace orv::realtime {

class MatchReferee {
 public:
  MatchReferee(std::string id, std::string room, std::int64_t roomId, std::int64_t now);
  ~MatchReferee();
  MatchReferee(const MatchReferee&) = delete;
  MatchReferee& operator=(const MatchReferee&) = delete;

  // A player took a seat (in the order of the seats).
  void seated(const std::string& player);
  // One match event of the room: its sender, code and content bytes as relayed.
  void event(const std::string& sender, std::uint8_t code, const std::string& content);
  // The player's connection dropped (away) or came back; the player's seat was given up (gone).
  void away(const std::string& player);
  void back(const std::string& player);
  void gone(const std::string& player);

  bool decided() const { return !winner_.empty(); }
  // The match began (AssignPlayerTwo) or something about it was flagged: worth a record.
  bool worthRecording() const { return !players_.empty() || !flags_.empty(); }
  const std::string& id() const { return id_; }
  server::MatchRecord record(std::int64_t now) const;

  // The hexadecimal FNV-1a 64 digest of a table's 'M' bytes, as the devices send them.
  static std::string Digest(const GameState& state);

 private:
  struct Mirror;
  struct Shot {
    int number = 0;
    std::string shooter;
    std::string server, watcher, shooterTable;  // digests; empty when not seen
    std::string verdict;                        // "proceed", "denial", "timeout"
    bool watcherAgrees = true, shooterAgrees = true;
  };

  void start(const std::string& playerOne);
  void stroke(const std::string& sender, const std::string& content);
  void watcherTable(const std::string& content);
  void verdict(bool proceed, const std::string& content);
  void timeout(const std::string& sender);
  void decide(const std::string& winner, const std::string& how);
  void flag(std::string text);
  std::string other(const std::string& player) const;
  std::string playerOnTurn() const;

  std::string id_, room_;
  std::int64_t roomId_, createdAt_;
  std::vector<std::string> seats_, players_;  // players_: PlayerOne, PlayerTwo once started
  std::vector<std::string> awayPlayers_;
  std::unique_ptr<Mirror> mirror_;
  std::vector<Shot> shots_;
  bool shotOpen_ = false;  // a stroke waits for its verdict
  std::unique_ptr<GameState> serverTable_, watcherTable_;
  std::vector<std::string> flags_;
  std::string winner_, how_;
};

}  // namespace orv::realtime
