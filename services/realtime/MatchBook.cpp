/*
 * Rooms hand in what happens in a match as small jobs. post queues each job under mutex_ and puts
 * at most one drain per match on the pool, and drain feeds the jobs to that match's referee in
 * order. The map, the queues and their flags belong to mutex_, the referees and the revision
 * counter to refereeLock_, and the two are never held together. open must come first, since a job
 * for an unknown id is dropped.
 */
#include "realtime/MatchBook.h"

#include <openssl/rand.h>

#include <cstdio>
#include <optional>

#include <spdlog/spdlog.h>

#include "game/online/MultiplayerEventCodes.h"
#include "realtime/MatchReferee.h"
#include "realtime/ShippedTables.h"

namespace orv::realtime {

namespace {

std::string newMatchId() {
  unsigned char raw[12];
  // Going on without random bytes could repeat an id, and open would then overwrite a running
  // match.
  if (RAND_bytes(raw, sizeof raw) != 1) throw std::runtime_error("no random bytes for a match id");
  std::string id = "m";
  char hex[3];
  for (const auto b : raw) {
    std::snprintf(hex, sizeof hex, "%02x", b);
    id += hex;
  }
  return id;
}

// A room of the catalogue is named by its id; "a" and "tm" (cross-room and tournament rooms)
// name none.
std::int64_t catalogueId(const std::string& key) {
  // Six digits at most keep stoll from overflowing: "42" gives 42, while "1234567" and "tm" give
  // 0.
  if (key.empty() || key.size() > 6 || key.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoll(key);
}

}  // namespace

// scheduled holds from the post that starts a drain until that drain finds the queue empty.
// closing makes post refuse further jobs, so nothing follows the last one.
struct MatchBook::Match {
  std::deque<Job> queue;
  bool scheduled = false;
  bool closing = false;
  std::unique_ptr<MatchReferee> referee;
};

MatchBook::MatchBook(int threads, Persist persist, std::function<std::int64_t()> now)
    : persist_(std::move(persist)),
      now_(std::move(now)),
      pool_(std::make_unique<server::WorkerPool<Idle>>(std::max(1, threads), [] { return std::make_unique<Idle>(); })) {
  InstallShippedTables(ORVANEL_GAME_DATA_DIR);
}

MatchBook::~MatchBook() { stop(); }

void MatchBook::stop() {
  if (pool_) pool_->stop();
}

bool MatchBook::Follows(std::uint8_t code) {
  using C = MultiplayerEventCodes;
  // Keep this list in step with the switch in MatchReferee::event: a code missing here never
  // reaches it.
  switch (static_cast<C>(code)) {
    case C::AssignPlayerTwo:
    case C::CueHit:
    case C::SimulationComplete:
    case C::VARProceed:
    case C::VARDenial:
    case C::TurnEndTimerExpire:
    case C::CalledPot:
    case C::OpponentSuicide: return true;
    default: return false;
  }
}

std::string MatchBook::open(const std::string& room, const std::string& roomKey) {
  const std::string id = newMatchId();
  auto m = std::make_shared<Match>();
  m->referee = std::make_unique<MatchReferee>(id, room, catalogueId(roomKey), now_());
  std::lock_guard lock(mutex_);
  matches_[id] = std::move(m);
  return id;
}

void MatchBook::seated(const std::string& id, const std::string& player) {
  post(id, [player](MatchReferee& r) { r.seated(player); });
}

void MatchBook::event(const std::string& id, const std::string& sender, std::uint8_t code, const std::string& content) {
  if (!Follows(code)) return;
  // The job runs later on another thread, so it owns copies of the strings.
  post(id, [sender, code, content](MatchReferee& r) { r.event(sender, code, content); });
}

void MatchBook::away(const std::string& id, const std::string& player) {
  post(id, [player](MatchReferee& r) { r.away(player); });
}
void MatchBook::back(const std::string& id, const std::string& player) {
  post(id, [player](MatchReferee& r) { r.back(player); });
}
void MatchBook::gone(const std::string& id, const std::string& player) {
  post(id, [player](MatchReferee& r) { r.gone(player); });
}
void MatchBook::close(const std::string& id) {
  // The job itself does nothing, but queueing it makes a drain run, which erases the match once
  // the queue is empty.
  post(id, [](MatchReferee&) {}, true);
}

void MatchBook::post(const std::string& id, Job job, bool last) {
  {
    std::lock_guard lock(mutex_);
    auto it = matches_.find(id);
    if (it == matches_.end() || it->second->closing) return;
    auto& m = *it->second;
    m.queue.push_back(std::move(job));
    if (last) m.closing = true;
    // The drain clears this flag under the same lock under which it finds the queue empty, so a
    // job queued now is still picked up.
    if (m.scheduled) return;
    m.scheduled = true;
  }
  if (!pool_->post([this, id](Idle&) { drain(id); })) {
    spdlog::warn("match {}: the re-simulation queue is full; events of this match are dropped", id);
    std::lock_guard lock(mutex_);
    if (auto it = matches_.find(id); it != matches_.end()) {
      it->second->queue.clear();
      it->second->scheduled = false;
    }
  }
}

void MatchBook::drain(const std::string& id) {
  std::shared_ptr<Match> m;
  {
    std::lock_guard lock(mutex_);
    auto it = matches_.find(id);
    if (it == matches_.end()) return;
    m = it->second;
  }
  // The record is taken with each job, inside this drain: a later drain of the match starts only
  // after this one has let go, so its records carry later revisions.
  std::optional<server::MatchRecord> record;
  for (;;) {
    Job job;
    {
      std::lock_guard lock(mutex_);
      if (m->queue.empty()) {
        m->scheduled = false;
        if (m->closing) matches_.erase(id);
        break;
      }
      job = std::move(m->queue.front());
      m->queue.pop_front();
    }
    // mutex_ is free again here, so rooms can queue events during a long replay.
    std::lock_guard referee(refereeLock_);
    try {
      job(*m->referee);
    } catch (const std::exception& e) {
      spdlog::error("match {}: the referee failed: {}", id, e.what());
    }
    // A room whose match never began (a lone searcher's, a load run's) leaves no record.
    if (!m->referee->worthRecording()) continue;
    // Each job's record replaces the one before: three recorded jobs in one drain use up three
    // revisions, but only the third record is persisted.
    record = m->referee->record(now_());
    record->revision = ++revision_;
  }
  if (record && persist_) persist_(std::move(*record));
}

}  // namespace orv::realtime
