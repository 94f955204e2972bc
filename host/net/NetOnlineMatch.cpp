/*
 * Plays two OnlineDevice games against each other in a single loop on a shared ManualClock, each
 * over its own WsRealtimeClient. MakeGame builds a game and hooks its outgoing events, to count
 * denials and, on request, falsify reports. PlayOnlineMatch then steps both games frame by frame,
 * reads their turn tables and worlds to decide when a fault is due, and at the end compares what
 * the two games recorded. The devices own the clients; the loop reaches them through borrowed
 * pointers to cut links.
 */
#include "host/net/NetOnlineMatch.h"

#include <chrono>
#include <memory>
#include <sstream>
#include <thread>

#include "game/online/MatchCodec.h"
#include "game/online/MultiplayerEventCodes.h"
#include "game/shot/TableWorld.h"
#include "host/headless/ManualClock.h"
#include "host/headless/OnlineDevice.h"
#include "host/net/WsRealtimeClient.h"

namespace orv {

// Empty items are skipped, and the first bad one ends the parse with why set. For example
// "drop-both,,drop-shooter:12.5" gives dropBoth and 12.5 seconds.
std::optional<OnlineFaults> OnlineFaults::Parse(const std::string& spec, std::string& why) {
  OnlineFaults f;
  std::stringstream in(spec);
  for (std::string item; std::getline(in, item, ',');) {
    if (item.empty()) continue;
    if (item == "drop-watcher-after-cuehit") {
      f.dropWatcherAfterCueHit = true;
    } else if (item == "drop-both") {
      f.dropBoth = true;
    } else if (item == "lie-table") {
      f.lieTable = true;
    } else if (item.rfind("drop-shooter:", 0) == 0) {
      // 13 is the length of "drop-shooter:".
      const std::string n = item.substr(13);
      size_t used = 0;
      double s = -1;
      try {
        s = std::stod(n, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      // used must cover the whole text, so "12s" is refused because stod stops after two of three
      // characters. The negated range test also refuses "nan", which stod accepts but which fails
      // every comparison.
      if (used != n.size() || n.empty() || !(s > 0 && s <= 600)) {
        why = "drop-shooter needs a number of seconds in (0, 600], not '" + n + "'";
        return std::nullopt;
      }
      f.dropShooterSeconds = s;
    } else {
      why = "unknown fault '" + item + "'";
      return std::nullopt;
    }
  }
  return f;
}

namespace {

constexpr float DT = 0.05f;
// Each frame of 50 ms loop time sleeps at least 0.5 ms, so the loop runs at most a hundred times
// faster than real time. The default limit of 4000 loop seconds is 80000 frames, or at least 40
// real seconds.
constexpr auto FRAME_PACE = std::chrono::microseconds(500);
constexpr float LIE_OFFSET = 0.05f;  // metres a ball is moved in a lying report

// client points at the object handed to device, so it must not be used after device is gone.
struct Game {
  WsRealtimeClient* client = nullptr;
  std::unique_ptr<OnlineDevice> device;
  int denials = 0;
};

std::unique_ptr<Game> MakeGame(const std::string& url, const OnlineSeatLogin& login, const IClock& clock, uint64_t seed,
                               bool lies) {
  auto g = std::make_unique<Game>();
  auto client = std::make_unique<WsRealtimeClient>();
  g->client = client.get();
  // The hook keeps this raw pointer. It stays valid when the unique_ptr is returned, because the
  // Game itself does not move.
  Game* raw = g.get();
  client->beforeSend = [raw, lies](uint8_t code, std::vector<uint8_t>& content) {
    const auto c = static_cast<MultiplayerEventCodes>(code);
    // Counted before the test for lies, so that denials of both games are counted.
    if (c == MultiplayerEventCodes::VARDenial) ++raw->denials;
    if (!lies || c != MultiplayerEventCodes::SimulationComplete) return;
    // A report that can't be decoded, holds something other than a GameState or has no balls is
    // left unchanged.
    auto payload = DecodeEventContent(code, content);
    if (!payload) return;
    auto* state = std::get_if<GameState>(&*payload);
    if (!state || state->ballPositions.empty()) return;
    state->ballPositions.front().x += LIE_OFFSET;
    content = EncodeEventContent(*state);
  };
  g->device = std::make_unique<OnlineDevice>(std::move(client), RealtimeSettings{url, "1.0", login.ticket, login.playerId},
                                             clock, login.name, seed);
  // The two games are to meet each other: the computer never stands in for a missing opponent.
  g->device->titleFlags.disableAiCompletely = true;
  return g;
}

}  // namespace

OnlineMatchResult PlayOnlineMatch(const std::string& realtimeUrl, const OnlineSeatLogin& la, const OnlineSeatLogin& lb,
                                  uint64_t seed, const OnlineFaults& faults, double loopSecondsLimit,
                                  const OnlineMatchControl& control) {
  ManualClock clock;
  const double start = clock.Now();
  // Seeds 2n+1 and 2n+2 give the two games different seeds and share none with the next match:
  // seed 7 gives 15 and 16, seed 8 gives 17 and 18.
  auto ga = MakeGame(control.realtimeUrlA.empty() ? realtimeUrl : control.realtimeUrlA, la, clock, 2 * seed + 1,
                     faults.lieTable);
  auto gb = MakeGame(control.realtimeUrlB.empty() ? realtimeUrl : control.realtimeUrlB, lb, clock, 2 * seed + 2, false);
  OnlineDevice& a = *ga->device;
  OnlineDevice& b = *gb->device;
  // The limit counts from here, so the first game's lead of one second is part of it.
  const double end = clock.Now() + loopSecondsLimit;
  double networkBackAt = -1;
  WsRealtimeClient* downClient = nullptr;
  bool watcherDropped = false, shooterDropped = false, bothDropped = false;

  auto over = [&] { return a.winner != Players::None && b.winner != Players::None; };
  // The clock moves once per frame, before either game runs, so both see the same time. The sleep
  // at the end gives the network real time to deliver.
  auto frame = [&] {
    clock.Tick(DT);
    a.Frame(DT);
    b.Frame(DT);
    if (control.afterFrame) control.afterFrame(a, b, clock.Now() - start);
    std::this_thread::sleep_for(FRAME_PACE);
  };
  auto runFor = [&](double seconds) {
    const double until = clock.Now() + seconds;
    while (clock.Now() < until) frame();
  };

  // The second game searches a moment later and finds the first one's room.
  a.Start();
  runFor(1.0);
  b.Start();
  std::string matchId;
  while (!over() && clock.Now() < end && !(control.stop && control.stop(a, b))) {
    frame();
    // Tried again each frame until the room has the property as text; the first value found is
    // kept.
    if (matchId.empty() && a.Realtime().InRoom())
      if (const auto id = a.Realtime().RoomProperty("MatchId"); id && std::holds_alternative<std::string>(*id))
        matchId = std::get<std::string>(*id);
    // The fault steps below need a turn table to tell shooter from watcher and a world to look
    // into, so they wait until both games have two tables and a world.
    if (a.turnTables.size() < 2 || b.turnTables.size() < 2 || !a.World() || !b.World()) continue;
    // The roles are taken from the first game's latest turn table.
    const bool aShoots = a.Me() == a.turnTables.back().onTurn;
    OnlineDevice& shooter = aShoots ? a : b;
    OnlineDevice& watcher = aShoots ? b : a;
    Game& shooterGame = aShoots ? *ga : *gb;
    Game& watcherGame = aShoots ? *gb : *ga;
    if (faults.dropWatcherAfterCueHit && !watcherDropped && watcher.World()->cue.inSimulation) {
      watcherDropped = true;
      watcherGame.client->CutLink();
    }
    // The last test orders combined faults: if the watcher's drop was asked for too, the shooter's
    // waits until that has happened. If it was not, both sides are false and the test passes.
    if (faults.dropShooterSeconds > 0 && !shooterDropped && shooter.controlsEnabled && watcherDropped == faults.dropWatcherAfterCueHit) {
      shooterDropped = true;
      downClient = shooterGame.client;
      // The network goes down before the link is cut, so that the client does not meet a working
      // network right after the cut.
      downClient->SetNetworkDown(true);
      downClient->CutLink();
      networkBackAt = clock.Now() + faults.dropShooterSeconds;
    }
    // The client is remembered in downClient because the turn may pass while it is down, and
    // shooter would then name the other game.
    if (downClient && clock.Now() >= networkBackAt) {
      downClient->SetNetworkDown(false);
      downClient = nullptr;
    }
    // Held back while the shooter's network is down, so the two faults do not overlap.
    if (faults.dropBoth && !bothDropped && a.turnTables.size() >= 3 && b.turnTables.size() >= 3 && !downClient) {
      bothDropped = true;
      ga->client->CutLink();
      gb->client->CutLink();
    }
  }
  // The loop can end during an outage, and the network must be back for the leave below.
  if (downClient) downClient->SetNetworkDown(false);

  OnlineMatchResult r;
  r.matchId = matchId;
  r.finished = over();
  r.winnersAgreed = r.finished && a.winner == b.winner;
  // Whole lists are compared, so one game having recorded a turn more than the other also counts
  // as disagreement.
  r.tablesAgreed = a.turnTables == b.turnTables;
  r.turns = static_cast<int>(std::max(a.turnTables.size(), b.turnTables.size()));
  r.denials = ga->denials + gb->denials;
  r.rejoins = ga->client->Rejoins() + gb->client->Rejoins();
  r.redirects = ga->client->Redirects() + gb->client->Redirects();
  // If the games disagree, the first game's view decides the name.
  if (r.finished) r.winner = a.winner == a.Me() ? a.Name() : b.Name();
  if (!r.finished) {
    // Where each game stood: its matching statuses, for the report.
    r.loss = "unfinished;";
    for (OnlineDevice* d : {&a, &b}) {
      r.loss += " " + d->Name() + ":";
      for (MatchingStatus st : d->statuses) r.loss += " " + std::to_string(static_cast<int>(st));
    }
  } else {
    // The game that sees OpponentQuit is the one that stayed, so the other one's name is reported.
    for (OnlineDevice* d : {&a, &b})
      if (d->Connection().matchingStatus == MatchingStatus::OpponentQuit)
        r.loss = "quit: " + (d == &a ? b.Name() : a.Name());
  }
  // A requested leave, so the seats are given up rather than held for the next match.
  ga->client->Disconnect();
  gb->client->Disconnect();
  return r;
}

// The first address also serves as the common one, so an empty realtimeUrlB puts both games on
// realtimeUrlA.
OnlineMatchResult PlayOnlineMatch(const std::string& realtimeUrlA, const std::string& realtimeUrlB,
                                  const OnlineSeatLogin& la, const OnlineSeatLogin& lb, uint64_t seed,
                                  const OnlineFaults& faults, double loopSecondsLimit) {
  OnlineMatchControl control;
  control.realtimeUrlA = realtimeUrlA;
  control.realtimeUrlB = realtimeUrlB;
  return PlayOnlineMatch(realtimeUrlA, la, lb, seed, faults, loopSecondsLimit, control);
}

}  // namespace orv
