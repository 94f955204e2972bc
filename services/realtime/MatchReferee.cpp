/*
 * Replays a match stroke by stroke on a table of its own and notes where the devices' reports
 * differ. start builds the mirror; stroke then replays a hit and leaves the shot open,
 * watcherTable compares the report for that open shot, and verdict puts the agreed table on the
 * mirror, closes the shot and starts the next turn. A time-out takes a turn without a stroke. The
 * last entry of shots_ is the open shot while shotOpen_ holds, and the first decided winner is
 * final. Odd input ends up in flags_, and record turns the whole state into JSON text.
 */
#include "realtime/MatchReferee.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "game/core/VectorMath.h"
#include "game/match/GameManager.h"
#include "game/online/MatchCodec.h"
#include "game/online/MultiplayerEventCodes.h"
#include "game/shot/TableWorld.h"
#include "game/table/TableLayout.h"

namespace orv::realtime {

namespace {

using C = MultiplayerEventCodes;

// Keeps the resting table of a replay; the mirror never sends anything.
struct Catcher final : IShotNetwork {
  // stroke clears this before each replay, so a value found afterwards belongs to that stroke.
  std::optional<GameState> complete;
  void OnCueHit(const CueHitInfo&) override {}
  void OnSimulationComplete(const GameState& s) override { complete = s; }
  void OnVARProceed() override {}
  void OnVARDenial(const GameState&) override {}
  void OnVARAck() override {}
};

// A view, not a copy: the string must outlive it.
std::span<const std::uint8_t> bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

template <class T>
std::optional<T> decode(std::uint8_t code, const std::string& content) {
  auto payload = DecodeEventContent(code, bytes(content));
  // Content that decodes to another event's type is refused just like content that cannot be
  // decoded.
  if (!payload || !std::holds_alternative<T>(*payload)) return std::nullopt;
  return std::get<T>(std::move(*payload));
}

// The devices' own rule (the shooter's end-of-shot check): the same balls at the same places.
bool samePlaces(const GameState& a, const GameState& b) {
  // Balls are compared index by index, so their order counts. Agreement rests on the positions,
  // not on equal digests.
  if (a.ballPositions.size() != b.ballPositions.size()) return false;
  for (std::size_t i = 0; i < a.ballPositions.size(); ++i)
    if (!ApproxEqual(a.ballPositions[i], b.ballPositions[i])) return false;
  return true;
}

}  // namespace

// The watching device's table and match controller, without a screen or a network.
struct MatchReferee::Mirror {
  // The world is built on gm and the cue points at catcher, so both are declared before world and
  // destroyed after it.
  GameManager gm;
  Catcher catcher;
  std::unique_ptr<TableWorld> world;
  std::optional<Players> winner;
};

MatchReferee::MatchReferee(std::string id, std::string room, std::int64_t roomId, std::int64_t now)
    : id_(std::move(id)), room_(std::move(room)), roomId_(roomId), createdAt_(now) {}

MatchReferee::~MatchReferee() {
  // reRack holds a bare pointer to the world, which is destroyed before gm; clearing it leaves gm
  // nothing stale to call.
  if (mirror_) mirror_->gm.reRack = {};
}

std::string MatchReferee::Digest(const GameState& state) {
  std::vector<std::uint8_t> out;
  SerializeGameState(out, state);
  std::uint64_t h = 1469598103934665603ULL;
  for (const auto b : out) {
    h ^= b;
    h *= 1099511628211ULL;
  }
  char text[17];
  // Leading zeros are kept, so every digest has sixteen digits, and the terminator fills the last
  // place of the buffer.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

void MatchReferee::seated(const std::string& player) {
  if (std::find(seats_.begin(), seats_.end(), player) == seats_.end()) seats_.push_back(player);
}

// Before the start this looks through the seats, afterwards through the two players. With nobody
// else there it answers an empty name, which decide ignores.
std::string MatchReferee::other(const std::string& player) const {
  const auto& list = players_.empty() ? seats_ : players_;
  for (const auto& p : list)
    if (p != player) return p;
  return {};
}

std::string MatchReferee::playerOnTurn() const {
  if (!mirror_) return {};
  // players_ is filled together with mirror_, so both indexes exist here. A turn that belongs to
  // neither player gives an empty name.
  const Players turn = mirror_->gm.CurrentTurn();
  if (turn == Players::PlayerOne) return players_[0];
  if (turn == Players::PlayerTwo) return players_[1];
  return {};
}

void MatchReferee::flag(std::string text) {
  // The first hundred findings are kept and later ones dropped, which bounds the record however
  // long a match misbehaves.
  if (flags_.size() < 100) flags_.push_back(std::move(text));
}

void MatchReferee::event(const std::string& sender, std::uint8_t code, const std::string& content) {
  switch (static_cast<C>(code)) {
    case C::AssignPlayerTwo: return start(sender);  // sent by the master, who plays PlayerOne
    case C::CueHit: return stroke(sender, content);
    case C::SimulationComplete: return watcherTable(content);
    case C::VARProceed: return verdict(true, content);
    case C::VARDenial: return verdict(false, content);
    case C::TurnEndTimerExpire: return timeout(sender);
    case C::CalledPot:
      // The number sent is one above the controller's: 3 on the wire selects pocket 2.
      if (auto pocket = decode<std::int32_t>(code, content); pocket && mirror_) mirror_->gm.SetSelectedPocket(*pocket - 1);
      return;
    case C::OpponentSuicide:
      if (mirror_ && !decided()) {
        const std::string winner = other(sender);
        mirror_->gm.EndMatch(winner == players_[0] ? Players::PlayerOne : Players::PlayerTwo);
        decide(winner, "quit");
      }
      return;
    default: return;
  }
}

void MatchReferee::start(const std::string& playerOne) {
  // A repeated start is ignored, so it cannot reset a match under way.
  if (mirror_) return;
  std::string playerTwo;
  // The loop does not stop at the first hit, and seats_ never shrinks: with seats A, B, C and A
  // starting, C becomes PlayerTwo.
  for (const auto& p : seats_)
    if (p != playerOne) playerTwo = p;
  if (playerTwo.empty()) {
    flag("the match started with one player in the room");
    return;
  }
  auto mirror = std::make_unique<Mirror>();
  GameManager& gm = mirror->gm;
  gm.GameMode = GameModes::PlayOnline;
  gm.AIEnabled = false;
  gm.Init();
  gm.SetNames(playerOne, playerTwo);
  mirror->world = std::make_unique<TableWorld>(TableLayout::Default(), gm, [] { return CueValues{}; });
  // Both this pointer and the one captured for OnGameOver aim at heap objects, so they stay valid
  // when the mirror moves into mirror_.
  gm.reRack = [w = mirror->world.get()] { w->ReRack(); };
  mirror->world->cue.SetNetwork(&mirror->catcher);
  gm.OnGameOver.Subscribe([m = mirror.get()](Players p) { m->winner = p; });
  gm.OnTurnStart(Players::PlayerOne);
  // Only a table that is whole follows the match; a failure above leaves the match unfollowed.
  players_ = {playerOne, playerTwo};
  mirror_ = std::move(mirror);
}

void MatchReferee::stroke(const std::string& sender, const std::string& content) {
  if (!mirror_) return flag("a stroke before the match started");
  if (decided() || mirror_->gm.isGameover) return flag("a stroke after the end of the match");
  if (shotOpen_) return;  // the watcher drops a stroke that arrives during a replay; so does the server
  Shot shot;
  // Time-outs are entries of shots_ too, so they take numbers in the same series.
  shot.number = static_cast<int>(shots_.size()) + 1;
  shot.shooter = sender;
  const std::string label = "shot " + std::to_string(shot.number) + ": ";
  // The stroke is only flagged here and is still replayed.
  if (sender != playerOnTurn()) flag(label + "a stroke by " + sender + ", who is not on turn");
  const auto info = decode<CueHitInfo>(static_cast<std::uint8_t>(C::CueHit), content);
  CueController& cue = mirror_->world->cue;
  // shotOpen_ stays false on this path, so a table report or verdict that follows for this stroke
  // is ignored.
  if (!info || !cue.Simulate(*info)) {
    flag(label + "the stroke cannot be replayed");
    shots_.push_back(std::move(shot));
    return;
  }
  mirror_->catcher.complete.reset();
  // The step limit ends a replay that never settles; catcher.complete then stays empty and the
  // shot is flagged below.
  for (long step = 0; cue.resetDue && step < MAX_SHOT_STEPS + 10; ++step) {
    mirror_->world->FixedStep();
    mirror_->world->Sounds().Clear();
  }
  if (mirror_->catcher.complete) {
    serverTable_ = std::make_unique<GameState>(*mirror_->catcher.complete);
    shot.server = Digest(*serverTable_);
  } else {
    // An earlier shot's table must not remain, or the reports on this shot would be compared with
    // it.
    serverTable_.reset();
    flag(label + "the replay did not come to rest");
  }
  // Likewise, a VARProceed without a readable report would otherwise adopt the previous shot's
  // table.
  watcherTable_.reset();
  shotOpen_ = true;
  shots_.push_back(std::move(shot));
}

void MatchReferee::watcherTable(const std::string& content) {
  if (!shotOpen_ || shots_.empty()) return;
  Shot& shot = shots_.back();
  const auto state = decode<GameState>(static_cast<std::uint8_t>(C::SimulationComplete), content);
  if (!state) return flag("shot " + std::to_string(shot.number) + ": the watcher's table cannot be read");
  shot.watcher = Digest(*state);
  // Without a table of the server's own there is nothing to confirm the report, so it counts as
  // differing.
  shot.watcherAgrees = serverTable_ && samePlaces(*state, *serverTable_);
  if (!shot.watcherAgrees)
    flag("shot " + std::to_string(shot.number) + ": the watcher's table differs from the server's re-simulation");
  watcherTable_ = std::make_unique<GameState>(*state);
}

void MatchReferee::verdict(bool proceed, const std::string& content) {
  // Closing the shot below means a second verdict on the same stroke ends here.
  if (!shotOpen_ || shots_.empty() || !mirror_) return;
  Shot& shot = shots_.back();
  CueController& cue = mirror_->world->cue;
  shot.verdict = proceed ? "proceed" : "denial";
  // The agreed table: the watcher keeps its own on VARProceed and takes the shooter's on
  // VARDenial; the mirror does the same, so its next replay starts where both devices stand.
  std::optional<GameState> agreed;
  if (proceed) {
    // If the watcher sent no readable table, agreed stays empty and the mirror goes on from its
    // own replay.
    if (watcherTable_) agreed = *watcherTable_;
  } else {
    agreed = decode<GameState>(static_cast<std::uint8_t>(C::VARDenial), content);
    if (!agreed) {
      flag("shot " + std::to_string(shot.number) + ": the shooter's table cannot be read");
    } else {
      shot.shooterTable = Digest(*agreed);
      shot.shooterAgrees = serverTable_ && samePlaces(*agreed, *serverTable_);
      if (!shot.shooterAgrees)
        flag("shot " + std::to_string(shot.number) + ": the shooter's table differs from the server's re-simulation");
    }
  }
  if (agreed)
    cue.SyncData(*agreed);
  else
    cue.ContinueAfterVARCheck();
  shotOpen_ = false;
  GameManager& gm = mirror_->gm;
  // The winner is read only now because the calls above can end the game through OnGameOver. The
  // next turn starts only if they did not.
  if (mirror_->winner) return decide(*mirror_->winner == Players::PlayerOne ? players_[0] : players_[1], "table");
  if (!gm.isGameover) gm.OnTurnStart(gm.CurrentTurn());
}

void MatchReferee::timeout(const std::string& sender) {
  // While a stroke waits for its verdict the turn clock no longer matters, so a time-out is
  // dropped.
  if (!mirror_ || shotOpen_ || decided() || mirror_->gm.isGameover) return;
  GameManager& gm = mirror_->gm;
  Shot shot;
  shot.number = static_cast<int>(shots_.size()) + 1;
  // The turn is charged to the player the mirror has on turn, whoever sent the event.
  shot.shooter = playerOnTurn();
  shot.verdict = "timeout";
  if (sender != shot.shooter) flag("shot " + std::to_string(shot.number) + ": a time-out sent by the player not on turn");
  // The turn clock as the devices ran it, up to its end, then the timer foul.
  for (int i = 0; i < 100000 && !gm.TurnTimeExpired(); ++i) gm.SetTimeElapsedIncremental(0.02f);
  // The clock loop above gives up after 100000 steps of 0.02, or 2000 on the turn clock, so it
  // ends even if the turn never expires.
  gm.OnTurnEnd(gm.CurrentTurn(), true);
  shots_.push_back(std::move(shot));
  if (mirror_->winner) return decide(*mirror_->winner == Players::PlayerOne ? players_[0] : players_[1], "table");
  if (!gm.isGameover) gm.OnTurnStart(gm.CurrentTurn());
}

void MatchReferee::away(const std::string& player) {
  if (std::find(awayPlayers_.begin(), awayPlayers_.end(), player) == awayPlayers_.end()) awayPlayers_.push_back(player);
}

void MatchReferee::back(const std::string& player) { std::erase(awayPlayers_, player); }

void MatchReferee::gone(const std::string& player) {
  // This must be read before back removes the entry.
  const bool wasAway = std::find(awayPlayers_.begin(), awayPlayers_.end(), player) != awayPlayers_.end();
  back(player);
  if (!mirror_ || decided()) return;
  const std::string rival = other(player);
  // A player who leaves while the opponent is away has outwaited the opponent (the devices give
  // an absent opponent the match); otherwise the one who left loses.
  const bool rivalAway = std::find(awayPlayers_.begin(), awayPlayers_.end(), rival) != awayPlayers_.end();
  // If B is away and A leaves, A wins; if both were away and A's seat is given up first, B wins.
  if (rivalAway && !wasAway)
    decide(player, "opponent away");
  else
    decide(rival, "left");
}

void MatchReferee::decide(const std::string& winner, const std::string& how) {
  // The first decision stands: a player leaving after a win on the table changes nothing.
  if (decided() || winner.empty()) return;
  winner_ = winner;
  how_ = how;
}

server::MatchRecord MatchReferee::record(std::int64_t now) const {
  server::MatchRecord r;
  r.id = id_;
  r.room = room_;
  r.roomId = roomId_;
  r.players = nlohmann::json(players_.empty() ? seats_ : players_).dump();
  nlohmann::json shots = nlohmann::json::array();
  for (const auto& s : shots_) {
    nlohmann::json j{{"shot", s.number}, {"shooter", s.shooter}, {"verdict", s.verdict}};
    if (!s.server.empty()) j["server"] = s.server;
    if (!s.watcher.empty()) j["watcher"] = s.watcher;
    if (!s.shooterTable.empty()) j["shooterTable"] = s.shooterTable;
    // A time-out or a stroke that could not be replayed has no server digest and reads false. A
    // table never reported does not count against the shot, but after a denial a differing
    // watcher's table still gives false even if the shooter's matches.
    j["agreed"] = s.watcherAgrees && s.shooterAgrees && !s.server.empty();
    shots.push_back(std::move(j));
  }
  r.shots = shots.dump();
  nlohmann::json flags = flags_;
  r.flags = flags.dump();
  r.winner = winner_;
  r.state = decided() ? "finished" : "playing";
  r.ending = how_;
  r.createdAt = createdAt_;
  r.updatedAt = now;
  return r;
}

}  // namespace orv::realtime
