/*
 * Ties a player's connection, status, channel membership and watches together, so that replacing
 * or losing a connection changes them in one step under mutex_. Lines and status changes made here
 * go to the cluster, if there is one, and then to local peers; those coming from the cluster take
 * the second half only. Methods ending in Locked expect the caller to hold mutex_, which is not
 * recursive.
 */
#include "chat/ChatHub.h"

#include <chrono>

#include "chat/ChatCluster.h"
#include "chat/ChatProtocol.h"

namespace orv::server::chat {

std::shared_ptr<Peer> ChatHub::attach(const std::shared_ptr<Peer>& peer) {
  std::lock_guard lock(mutex_);
  const auto& id = peer->playerId();
  std::shared_ptr<Peer> old;
  if (auto it = peers_.find(id); it != peers_.end()) old = std::move(it->second);
  if (old) {
    world_.erase(old.get());
    dropWatchesLocked(id);
  }
  peers_[id] = peer;
  if (cluster_) {
    // Wall clock rather than a steady one, because replacedElsewhere() compares it with times
    // taken on other nodes.
    const auto at = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    attachedAt_[id] = at;
    cluster_->attached(id, at);
  }
  // Watchers hear of changes only: a reconnect while online causes no notice, while a player who
  // had set themselves offline is announced again.
  const auto it = status_.find(id);
  if (it == status_.end() || it->second != kOnline) {
    status_[id] = kOnline;
    notifyLocked(id, kOnline);
  }
  return old;
}

void ChatHub::detach(const Peer* peer) {
  std::lock_guard lock(mutex_);
  // Comes before the check below because world_ is keyed by connection, not player: a replaced
  // connection's entry goes and its successor's stays.
  world_.erase(peer);
  const auto& id = peer->playerId();
  const auto it = peers_.find(id);
  if (it == peers_.end() || it->second.get() != peer) return;  // replaced by a newer connection
  dropWatchesLocked(id);
  const bool wasOnline = status_[id] != kOffline;
  status_.erase(id);
  attachedAt_.erase(id);
  const std::string player = id;  // the peer's own copy dies with the entry below
  peers_.erase(it);
  if (wasOnline) notifyLocked(player, kOffline);
}

std::shared_ptr<Peer> ChatHub::find(const std::string& playerId) const {
  std::lock_guard lock(mutex_);
  const auto it = peers_.find(playerId);
  return it == peers_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Peer>> ChatHub::all() const {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<Peer>> out;
  out.reserve(peers_.size());
  for (const auto& [id, p] : peers_) out.push_back(p);
  return out;
}

std::size_t ChatHub::size() const {
  std::lock_guard lock(mutex_);
  return peers_.size();
}

// Joining and copying the history happen under one lock, so a line published meanwhile is either
// in the answer or delivered live, never both and never neither.
std::vector<nlohmann::json> ChatHub::subscribe(const std::shared_ptr<Peer>& peer) {
  std::lock_guard lock(mutex_);
  world_[peer.get()] = peer;
  return {history_.begin(), history_.end()};
}

void ChatHub::unsubscribe(const Peer* peer) {
  std::lock_guard lock(mutex_);
  world_.erase(peer);
}

void ChatHub::publish(nlohmann::json line) {
  std::lock_guard lock(mutex_);
  if (cluster_) cluster_->worldLine(line);
  deliverLineLocked(std::move(line));
}

void ChatHub::publishFromCluster(nlohmann::json line) {
  std::lock_guard lock(mutex_);
  deliverLineLocked(std::move(line));
}

void ChatHub::statusFromCluster(const std::string& playerId, int status) {
  std::lock_guard lock(mutex_);
  if (status_.count(playerId)) return;  // connected here: this node knows better
  notifyLocked(playerId, status, false);
}

// The notice wins unless this node's connection is strictly newer: with an own time of 1000, a
// notice of 900 is ignored, while 1000 or 1100 gives the connection up.
std::shared_ptr<Peer> ChatHub::replacedElsewhere(const std::string& playerId, std::int64_t at) {
  std::lock_guard lock(mutex_);
  const auto it = peers_.find(playerId);
  if (it == peers_.end()) return nullptr;
  // A late notice of a connection older than this node's own changes nothing.
  if (const auto mine = attachedAt_.find(playerId); mine != attachedAt_.end() && mine->second > at) return nullptr;
  attachedAt_.erase(playerId);
  auto old = std::move(it->second);
  peers_.erase(it);
  world_.erase(old.get());
  dropWatchesLocked(playerId);
  status_.erase(playerId);
  return old;
}

std::vector<std::pair<std::string, int>> ChatHub::statuses() const {
  std::lock_guard lock(mutex_);
  return {status_.begin(), status_.end()};
}

void ChatHub::deliverLineLocked(nlohmann::json line) {
  const auto frame = std::make_shared<const std::string>(messagesFrame({line}, false));
  history_.push_back(std::move(line));
  while (history_.size() > historyLines_) history_.pop_front();
  for (const auto& [p, peer] : world_) peer->deliver(frame);
}

void ChatHub::setStatus(const std::string& playerId, int status) {
  std::lock_guard lock(mutex_);
  const auto it = status_.find(playerId);
  // A player without a connection here gets no entry, which keeps status_ to attached players.
  if (it == status_.end() || it->second == status) return;
  it->second = status;
  notifyLocked(playerId, status);
}

std::vector<std::pair<std::string, int>> ChatHub::watch(const std::string& watcher, const std::vector<std::string>& ids,
                                                        std::size_t maxWatched, std::vector<std::string>& refused) {
  std::unique_lock lock(mutex_);
  auto& mine = watching_[watcher];
  std::vector<std::pair<std::string, int>> out;
  for (const auto& id : ids) {
    // Ids already watched are answered again without counting against the limit. With maxWatched
    // 500 and 499 watched, two new ids give one status and one refusal.
    if (!mine.count(id)) {
      if (mine.size() >= maxWatched) {
        refused.push_back(id);
        continue;
      }
      mine.insert(id);
      watchers_[id].insert(watcher);
    }
    const auto s = status_.find(id);
    out.emplace_back(id, s == status_.end() ? kOffline : s->second);
  }
  if (mine.empty()) watching_.erase(watcher);
  if (!cluster_) return out;
  // Players not connected here may be online on another node.
  std::vector<std::string> elsewhere;
  for (const auto& [id, status] : out)
    if (!status_.count(id)) elsewhere.push_back(id);
  // The question to other nodes can block, so it is asked without the lock. The watches are
  // registered by then, so later changes are notified as usual.
  lock.unlock();
  const auto remote = cluster_->remoteStatuses(elsewhere);
  for (auto& [id, status] : out)
    for (const auto& [rid, rstatus] : remote)
      if (rid == id) status = rstatus;
  return out;
}

// fromHere is false for a change learned from the cluster, which must not be published back to it.
// Watchers without a connection here are skipped.
void ChatHub::notifyLocked(const std::string& playerId, int status, bool fromHere) {
  if (fromHere && cluster_) cluster_->presence(playerId, status);
  const auto it = watchers_.find(playerId);
  if (it == watchers_.end()) return;
  const auto frame = std::make_shared<const std::string>(presenceFrame({{playerId, status}}));
  for (const auto& w : it->second)
    if (const auto p = peers_.find(w); p != peers_.end()) p->second->deliver(frame);
}

// watching_ and watchers_ mirror each other and must change together. A target nobody watches any
// more loses its entry, so the map does not keep growing.
void ChatHub::dropWatchesLocked(const std::string& watcher) {
  const auto it = watching_.find(watcher);
  if (it == watching_.end()) return;
  for (const auto& target : it->second) {
    auto w = watchers_.find(target);
    if (w == watchers_.end()) continue;
    w->second.erase(watcher);
    if (w->second.empty()) watchers_.erase(w);
  }
  watching_.erase(it);
}

}  // namespace orv::server::chat
