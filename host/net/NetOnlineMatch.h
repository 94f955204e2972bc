#pragma once
// Whole online matches between two headless games through a real realtime service: each game
// has its own realtime client signed in with its own login's ticket, the computer's search
// plays both seats, and the loop clock is the runner's own (frames of 50 ms, paced just enough
// for the network to keep up). Faults are injected at fixed points of a match.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orv {

class OnlineDevice;

struct OnlineSeatLogin {
  std::string name;
  std::string ticket;
  std::string playerId;
};

struct OnlineFaults {
  bool dropWatcherAfterCueHit = false;  // the watcher's link is cut while it replays a stroke
  double dropShooterSeconds = 0;        // the shooter's network is down this long on its turn
  bool dropBoth = false;                // both links are cut at one turn's begin
  bool lieTable = false;                // the first game reports a moved ball after every replay
  // "a,b:N,..." of drop-watcher-after-cuehit, drop-shooter:SECONDS, drop-both, lie-table; an
  // empty text is no faults. nullopt with why for anything else.
  static std::optional<OnlineFaults> Parse(const std::string& spec, std::string& why);
};

struct OnlineMatchResult {
  bool finished = false;       // both games saw the match end
  bool winnersAgreed = false;
  bool tablesAgreed = false;   // both held the same table at every turn begin
  int turns = 0;
  int denials = 0;             // VARDenial events sent
  int rejoins = 0;
  int redirects = 0;           // room requests a node of a cluster sent on to another node
  std::string winner;          // the winning game's name
  std::string loss;            // how the match ended off the table ("quit: NAME", "unfinished"), else empty
  std::string matchId;         // the server's id of the match (the room's "MatchId"), if it gave one
};

// What a test controls of a match beyond the faults: each game's realtime address (a proxy of its
// own, say), a look at both games after every frame (loop seconds since the start), and an early
// end besides both games seeing the match end.
struct OnlineMatchControl {
  std::string realtimeUrlA, realtimeUrlB;  // empty: the match's realtimeUrl
  std::function<void(OnlineDevice& a, OnlineDevice& b, double loopSeconds)> afterFrame;
  std::function<bool(OnlineDevice& a, OnlineDevice& b)> stop;
};

// One match; loopSecondsLimit bounds the loop time (not the real time) it may take.
OnlineMatchResult PlayOnlineMatch(const std::string& realtimeUrl, const OnlineSeatLogin& a, const OnlineSeatLogin& b,
                                  uint64_t seed, const OnlineFaults& faults, double loopSecondsLimit = 4000.0,
                                  const OnlineMatchControl& control = {});
// The same with each game on a realtime address of its own (two nodes of a cluster).
OnlineMatchResult PlayOnlineMatch(const std::string& realtimeUrlA, const std::string& realtimeUrlB,
                                  const OnlineSeatLogin& a, const OnlineSeatLogin& b, uint64_t seed,
                                  const OnlineFaults& faults, double loopSecondsLimit = 4000.0);

}  // namespace orv
