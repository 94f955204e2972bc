/*
 * Keeps a local copy of the backend's friends list and turns it into rows for drawing. An answer
 * to Load replaces friends_ through Apply, and Rows later joins that list with the chat's presence
 * and with the pending and declined ids. Request and Accept keep a player's id in pending_ while
 * their call is out; on success they update the manager, notify the other player through the chat
 * and load again.
 */
#include "game/social/FriendsController.h"

#include <algorithm>

#include "game/platform/Log.h"

namespace orv {

FriendsController::FriendsController(IBackendService* backend, ChatComponent& chat, FriendsManager& manager,
                                     std::function<int64_t()> now)
    : backend_(backend), chat_(chat), manager_(manager), now_(std::move(now)) {}

// Each callback holds its own copy of the shared flag, so the flag outlives this object and can be
// tested before any member is touched.
FriendsController::~FriendsController() { *alive_ = false; }

void FriendsController::Load(std::function<void()> done) {
  if (!backend_) return Log().Error("Friends: no backend to load the list from");
  backend_->GetFriends([this, alive = alive_, done](const BackendResult<std::vector<BackendFriend>>& r) {
    if (!*alive) return;
    if (!r.ok()) return Log().Error("GetBackendFriends failed: " + r.error->Report());
    Apply(r.value);
    if (done) done();
  });
}

void FriendsController::Apply(const std::vector<BackendFriend>& entries) {
  friends_ = FriendsFromBackend(entries, manager_);
  loaded_ = true;
  std::vector<std::string> ids;
  for (const auto& f : friends_)
    if (!f.requested && !f.isSent) ids.push_back(f.backendId);
  // Entries with neither flag are accepted friends; open requests in either direction are not
  // handed to the chat.
  chat_.AddFriends(ids);
}

bool FriendsController::Pending(const std::string& playerId) const {
  return std::find(pending_.begin(), pending_.end(), playerId) != pending_.end();
}

void FriendsController::Request(const std::string& playerId, std::function<void(bool)> done) {
  // A refusal runs done(false) before this method returns, so callers must expect the callback
  // during the call.
  if (!backend_ || playerId.empty() || Pending(playerId) || playerId == chat_.MyId()) {
    if (done) done(false);
    return;
  }
  pending_.push_back(playerId);
  backend_->RequestFriend(playerId, [this, alive = alive_, playerId, done](const BackendResult<NoValue>& r) {
    if (!*alive) return;
    // Released before the result is looked at, so a failed request can be tried again.
    std::erase(pending_, playerId);
    // A failure ends the chain: nothing is recorded and the screens stay as they were.
    if (!r.ok()) {
      Log().Error("SendAFriendRequestOnBackend failed: " + r.error->Report());
      if (done) done(false);
      return;
    }
    // Marks the player as sent at once; MarkFor answers RequestSent without waiting for the
    // reload.
    manager_.AddToFriendsList(playerId, true, false);
    chat_.SendFriendRequestNotice(playerId);
    // Nothing ties done(true) to this reload's answer, so Friends() may still give the old list
    // when done runs.
    Load();
    if (done) done(true);
  });
}

void FriendsController::Accept(const std::string& playerId, std::function<void(bool)> done) {
  if (!backend_ || playerId.empty() || Pending(playerId)) {
    if (done) done(false);
    return;
  }
  pending_.push_back(playerId);
  backend_->AcceptFriend(playerId, [this, alive = alive_, playerId, done](const BackendResult<NoValue>& r) {
    if (!*alive) return;
    std::erase(pending_, playerId);
    if (!r.ok()) {
      Log().Error("AcceptFriendRequest failed: " + r.error->Report());
      if (done) done(false);
      return;
    }
    // Clearing both flags moves MarkFor from Accept to Friends.
    manager_.AddToFriendsList(playerId, false, false);
    chat_.SendAcceptedNotice(playerId);
    auto& c = chat_.Challenges();  // the notice, if still waiting, is answered
    c.erase(std::remove_if(c.begin(), c.end(),
                           [&](const ChallengeNotice& n) { return n.isRequest && n.senderId == playerId; }),
            c.end());
    Load();
    if (done) done(true);
  });
}

void FriendsController::Decline(const std::string& playerId) {
  if (std::find(declined_.begin(), declined_.end(), playerId) == declined_.end()) declined_.push_back(playerId);
  auto& c = chat_.Challenges();
  c.erase(std::remove_if(c.begin(), c.end(),
                         [&](const ChallengeNotice& n) { return n.isRequest && n.senderId == playerId; }),
          c.end());
}

// The result refers to rows_, which the next call clears and refills, so don't hold on to its
// elements.
const std::vector<FriendRow>& FriendsController::Rows() {
  rows_.clear();
  const int64_t now = now_ ? now_() : 0;
  for (const auto& f : friends_) {
    // Only an open request is hidden: once the player is an accepted friend, an id left in
    // declined_ has no effect.
    if (f.requested && std::find(declined_.begin(), declined_.end(), f.backendId) != declined_.end()) continue;
    FriendRow row;
    row.who = f;
    const auto presence = chat_.Presence(f.backendId);
    if (f.requested) {
      // No accept button while an Accept for this player is unanswered.
      row.acceptVisible = !Pending(f.backendId);
    } else if (f.isSent) {
      row.statusText = "Requested";
    } else {
      row.inviteVisible = true;
      row.online = presence == CHAT_PRESENCE_ONLINE;
      row.statusText = presence ? (row.online ? "Online" : "Offline") : LastSeenText(f.lastActive, now);
      row.unread = chat_.Unread(f.backendId);
    }
    rows_.push_back(std::move(row));
  }
  // Online friends first, then in the backend's order (most recently active first).
  std::stable_sort(rows_.begin(), rows_.end(), [](const FriendRow& a, const FriendRow& b) { return a.online > b.online; });
  return rows_;
}

}  // namespace orv
