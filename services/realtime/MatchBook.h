#pragma once
// The matches the realtime service follows: one MatchReferee per room, fed from the rooms'
// strands and run on a few threads of its own, never on the network threads. A room's hook only
// copies the event's bytes into the match's queue; each match's queue is worked off in order by
// one thread at a time, and all referees run under one lock (the game's match controller writes
// process-wide input flags). After a batch the record goes to persist (the store's pool).
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "http/WorkerPool.h"
#include "storage/Store.h"

namespace orv::realtime {

class MatchReferee;

class MatchBook {
 public:
  using Persist = std::function<void(server::MatchRecord)>;
  MatchBook(int threads, Persist persist, std::function<std::int64_t()> now);
  ~MatchBook();
  MatchBook(const MatchBook&) = delete;
  MatchBook& operator=(const MatchBook&) = delete;

  // A new match for a new room; answers its id. roomKey: the room's "room" property.
  std::string open(const std::string& room, const std::string& roomKey);
  void seated(const std::string& id, const std::string& player);
  // Only the codes the referee reads are queued; the others cost a compare.
  void event(const std::string& id, const std::string& sender, std::uint8_t code, const std::string& content);
  void away(const std::string& id, const std::string& player);
  void back(const std::string& id, const std::string& player);
  void gone(const std::string& id, const std::string& player);
  // The room closed: the last record is written and the match forgotten.
  void close(const std::string& id);
  // Runs what is queued, then stops the threads.
  void stop();

  static bool Follows(std::uint8_t code);

 private:
  using Job = std::function<void(MatchReferee&)>;
  struct Match;
  struct Idle {};
  void post(const std::string& id, Job job, bool last = false);
  void drain(const std::string& id);

  Persist persist_;
  std::function<std::int64_t()> now_;
  std::mutex mutex_;  // the map and the queues
  std::unordered_map<std::string, std::shared_ptr<Match>> matches_;
  std::mutex refereeLock_;
  std::int64_t revision_ = 0;  // under refereeLock_
  std::unique_ptr<server::WorkerPool<Idle>> pool_;
};

}  // namespace orv::realtime
