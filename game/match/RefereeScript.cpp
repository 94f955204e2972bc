/*
 * Turns a JSON match script into typed shots, then replays them through the shared match
 * controller and collects one result row per shot. Parse checks the form of the input before
 * anything is played, and RunReferee checks what depends on the state of play, such as a ball that
 * has already dropped. Within a shot the order matters: the reports in sequence, the cue ball's
 * return, the judgement, then the row. The controller and the input flags are process-wide, so
 * both are reset at the start and the callbacks are removed at the end.
 */
#include "game/match/RefereeScript.h"

#include <memory>
#include <optional>

#include "game/core/DataError.h"
#include "game/core/GameInput.h"
#include "game/match/GameManager.h"
#include "game/shot/TableWorld.h"
#include "game/table/TableLayout.h"

namespace orv {
namespace {

const std::string SOURCE = "referee input";
// The fixed step of the offline turn clock, seconds.
constexpr float CLOCK_STEP = 0.02f;

// Builds the zero-based field paths used in errors, by nesting: the ball of the second event in
// the third shot comes out as shots[2].events[1][1].
std::string At(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

BallId ReadBall(const nlohmann::json& v, const std::string& path) {
  if (!v.is_number_integer()) throw DataError(SOURCE, path, "must be a ball id (an integer 0..15)");
  // Read by sign, so that a large unsigned id is reported as written, not wrapped to a negative one.
  const bool onTable = v.is_number_unsigned() ? v.get<uint64_t>() < BALL_COUNT
                                              : v.get<int64_t>() >= 0 && v.get<int64_t>() < BALL_COUNT;
  if (!onTable) throw DataError(SOURCE, path, "is " + v.dump() + ", not a ball of the table (0..15)");
  // The range check has already passed, so neither conversion can lose anything here.
  return ToBallId(static_cast<int>(v.get<int64_t>()));
}

RefereeEvent ReadEvent(const nlohmann::json& e, const std::string& path) {
  if (!e.is_array() || e.empty() || !e[0].is_string()) {
    throw DataError(SOURCE, path, "must be an array starting with the event name");
  }
  const std::string kind = e[0].get<std::string>();
  // n counts the event name too: a contact has n = 3 and the message speaks of 2 values. It must
  // run before e[1] or e[2] is read, because indexing a constant JSON array past its end is
  // undefined.
  auto arity = [&](size_t n) {
    if (e.size() != n) throw DataError(SOURCE, path, "'" + kind + "' takes " + std::to_string(n - 1) + " values");
  };
  RefereeEvent ev;
  if (kind == "moved" || kind == "rail") {
    arity(2);
    ev.kind = kind == "moved" ? RefereeEvent::Kind::Moved : RefereeEvent::Kind::Rail;
    ev.ball = ReadBall(e[1], At(path, 1));
  } else if (kind == "contact") {
    arity(3);
    ev.kind = RefereeEvent::Kind::Contact;
    ev.ball = ReadBall(e[1], At(path, 1));
    ev.other = ReadBall(e[2], At(path, 2));
    if (ev.ball == ev.other) throw DataError(SOURCE, path, "a ball cannot touch itself");
  } else if (kind == "pocketed") {
    arity(3);
    ev.kind = RefereeEvent::Kind::Pocketed;
    ev.ball = ReadBall(e[1], At(path, 1));
    // The type test comes first because get on a value that is not a string would throw the JSON
    // library's own exception, without the field path that a DataError carries.
    if (!e[2].is_string() || !Parse(e[2].get<std::string>(), ev.pocket)) {
      throw DataError(SOURCE, At(path, 2), "must be a pocket name (None, One .. Six)");
    }
  } else {
    throw DataError(SOURCE, path, "unknown event '" + kind + "' (moved, rail, contact, pocketed)");
  }
  return ev;
}

nlohmann::ordered_json Ids(const std::vector<BallId>& balls) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (BallId b : balls) out.push_back(ToInt(b));
  return out;
}

// Fails when a report names a ball that is no longer on the table.
void RequireOnTable(const BallManager& table, BallId ball, const std::string& path) {
  if (table[ball].pocketed) throw DataError(SOURCE, path, "names ball " + std::to_string(ToInt(ball)) + ", which is off the table");
}

}  // namespace

// "mode" and "shots" are required. Without "names" the default names stay, and within a shot a
// missing "timeout" means false and missing "events" means no reports. The first bad field throws,
// so a caller never receives a half-read script.
RefereeScript RefereeScript::Parse(const nlohmann::json& input) {
  if (!input.is_object()) throw DataError(SOURCE, "", "must be a JSON object");
  RefereeScript script;
  const auto mode = input.find("mode");
  if (mode == input.end() || !mode->is_string()) throw DataError(SOURCE, "mode", "must be \"PassAndPlay\" or \"Computer\"");
  if (*mode == "Computer") {
    script.computer = true;
  } else if (*mode != "PassAndPlay") {
    throw DataError(SOURCE, "mode", "must be \"PassAndPlay\" or \"Computer\"");
  }
  if (const auto names = input.find("names"); names != input.end()) {
    if (!names->is_array() || names->size() != 2 || !(*names)[0].is_string() || !(*names)[1].is_string()) {
      throw DataError(SOURCE, "names", "must be an array of two names");
    }
    script.names = {(*names)[0].get<std::string>(), (*names)[1].get<std::string>()};
  }
  const auto shots = input.find("shots");
  if (shots == input.end() || !shots->is_array()) throw DataError(SOURCE, "shots", "must be an array of shots");
  for (size_t s = 0; s < shots->size(); ++s) {
    const nlohmann::json& shot = (*shots)[s];
    const std::string path = At("shots", s);
    if (!shot.is_object()) throw DataError(SOURCE, path, "must be an object with \"events\"");
    RefereeShot out;
    if (const auto t = shot.find("timeout"); t != shot.end()) {
      if (!t->is_boolean()) throw DataError(SOURCE, path + ".timeout", "must be true or false");
      out.timeout = t->get<bool>();
    }
    const auto events = shot.find("events");
    if (events != shot.end() && !events->is_array()) throw DataError(SOURCE, path + ".events", "must be an array");
    if (events != shot.end()) {
      for (size_t e = 0; e < events->size(); ++e) out.events.push_back(ReadEvent((*events)[e], At(path + ".events", e)));
    }
    script.shots.push_back(std::move(out));
  }
  return script;
}

// The callbacks below hold references to the script's names and to locals of this call, so the
// script must stay alive until the call returns. An exception on a late shot discards the rows
// already built.
nlohmann::ordered_json RunReferee(const RefereeScript& script) {
  GameManager::ResetInstance();
  GameManager& gm = *GameManager::Instance();
  // The reports come from the script, not from a step, but the table is the one a match plays on:
  // its balls leave it and its re-rack puts them back.
  TableWorld world(TableLayout::Default(), gm, [] { return CueValues{}; });
  BallManager& table = world.table;
  // The ballInHand column is read from these process-wide flags, so leftovers of an earlier match
  // would show up in the rows.
  GameInput::Reset();

  std::vector<std::string> messages;
  std::optional<Players> winner;
  // The controller outlives this call: nothing of it may still point into this frame afterwards,
  // also when a shot is rejected half-way.
  struct Unhook {
    GameManager& gm;
    CallbackList<const std::string&, FoulTypes, Players>::Handle message;
    CallbackList<Players>::Handle gameOver;
    // Stays 0 in pass-and-play, where nothing subscribes to the turn end; Unsubscribe is then
    // called with 0 and has to accept it.
    CallbackList<Players>::Handle turnEnd = 0;
    // unhook is declared after world, messages and winner, so it is destroyed before them and the
    // controller lets go of the callbacks while the objects they capture still exist.
    ~Unhook() {
      gm.PassMessage.Unsubscribe(message);
      gm.OnGameOver.Unsubscribe(gameOver);
      gm.OnTurnEndAction.Unsubscribe(turnEnd);
      gm.playerSource = {};
      gm.reRack = {};
    }
  } unhook{gm, gm.PassMessage.Subscribe([&](const std::string& text, FoulTypes, Players) { messages.push_back(text); }),
           gm.OnGameOver.Subscribe([&](Players p) { winner = p; })};
  gm.reRack = [&world] { world.ReRack(); };

  const auto& names = script.names;
  if (script.computer) {
    gm.GameMode = GameModes::PlayOnline;
    gm.AIEnabled = true;
    gm.playerSource.localName = [&names] { return names[0]; };
    gm.playerSource.opponentName = [&names] { return names[1]; };
    // As the match display does against the computer: each judged shot begins the next turn.
    unhook.turnEnd = gm.OnTurnEndAction.Subscribe([&gm](Players) {
      if (!gm.isGameover) gm.OnTurnStart(gm.CurrentTurn());
    });
  } else {
    gm.GameMode = GameModes::PassAndPlay;
    gm.playerSource.passAndPlayName = [&names](Players p) { return p == Players::PlayerOne ? names[0] : names[1]; };
  }
  gm.Init();
  gm.SetNames(names[0], names[1]);
  if (script.computer) gm.SetCurrentTurn(0);  // the person breaks
  // No turn end comes before the first shot, so its turn is begun here by hand in both modes.
  gm.OnTurnStart(script.computer ? gm.CurrentTurn() : Players::PlayerOne);

  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (size_t s = 0; s < script.shots.size(); ++s) {
    const std::string path = At("shots", s);
    // Tested before each shot, not after, so the shot that ends the match still gets its row and
    // only a further one is refused.
    if (gm.isGameover) throw DataError(SOURCE, path, "comes after the end of the match");
    const RefereeShot& shot = script.shots[s];
    // Shooter and break flag are read before the shot is judged, since judging can pass the turn
    // and change the match state; the row's "turn" is read afterwards and names whoever plays
    // next.
    const Players shooter = gm.CurrentTurn();
    const bool wasBreak = gm.isBreak;  // judged under the break rules
    for (size_t e = 0; e < shot.events.size(); ++e) {
      const RefereeEvent& ev = shot.events[e];
      const std::string epath = At(path + ".events", e);
      // Checked as each report is reached, not in advance, because an earlier report of the same
      // shot may have taken the ball off the table.
      RequireOnTable(table, ev.ball, epath);
      switch (ev.kind) {
        case RefereeEvent::Kind::Moved: gm.OnBallMoved(ev.ball); break;
        case RefereeEvent::Kind::Rail: gm.OnBallHitRail(ev.ball); break;
        case RefereeEvent::Kind::Contact:
          RequireOnTable(table, ev.other, epath);
          gm.OnBallToBallContact(ev.ball, ev.other);
          break;
        case RefereeEvent::Kind::Pocketed: {
          // The pot report as the pocket step makes it, then the ball is taken off the table.
          Ball& b = table[ev.ball];
          // Set before DestroyBall, so that whatever the removal triggers already finds the pocket
          // on the ball.
          b.currentPocket = ev.pocket;
          table.DestroyBall(b);
          b.potComplete = true;
          b.ball.visible = false;
          // Only marks the cue ball: it goes back after the last report, just before the
          // judgement.
          if (ev.ball == BallId::CueBall) b.resetDue = true;
          break;
        }
      }
    }
    // At rest, as the stroke component does: a potted cue ball goes back before the shot is judged.
    if (table.CueBall().resetDue) table.CueBall().ResetCueBallPosition();
    bool passed = false;
    // A timed-out shot still replays its reports first. The clock is then advanced in fixed steps
    // until the controller itself says the time is up, so the turn limit is not repeated here.
    if (shot.timeout) {
      while (!gm.TurnTimeExpired()) gm.SetTimeElapsedIncremental(CLOCK_STEP);
      passed = gm.OnTurnEnd(gm.CurrentTurn(), true);
    } else {
      passed = gm.OnTurnEnd(gm.CurrentTurn(), false);
    }

    const PlayerProfile& p1 = *gm.Player1();
    const PlayerProfile& p2 = *gm.Player2();
    nlohmann::ordered_json row;
    row["shooter"] = ToString(shooter);
    // A list of name and value pairs becomes a JSON object, whereas the flat lists for groups,
    // scores and ballsPocketed below become arrays. Those hold PlayerOne's value first, whoever
    // took the shot.
    row["verdict"] = {{"valid", gm.LastRule().valid}, {"foul", ToString(gm.LastRule().foulType)}};
    row["passed"] = passed;
    row["turn"] = ToString(gm.CurrentTurn());
    row["isBreak"] = wasBreak;
    row["groups"] = {ToString(p1.PlayerBallType), ToString(p2.PlayerBallType)};
    row["scores"] = {p1.Score(), p2.Score()};
    row["ballsPocketed"] = {Ids(p1.BallsPocketed()), Ids(p2.BallsPocketed())};
    row["ballInHand"] = GameInput::MoveCueBall;
    row["messages"] = messages;
    row["gameOver"] = gm.isGameover;
    // Null until the game-over callback has fired; that happens at most in the last row, as a
    // later shot is refused.
    row["winner"] = winner ? nlohmann::ordered_json(ToString(*winner)) : nlohmann::ordered_json(nullptr);
    rows.push_back(std::move(row));
    // The row holds its own copy, so clearing leaves it intact. Since the subscription precedes
    // Init, the first row also carries messages raised during set-up.
    messages.clear();
  }
  return {{"shots", std::move(rows)}};
}

}  // namespace orv
