/*
 * Records by player id who is on the list and which way a request went, and derives the friend
 * records, last-seen texts and marks from such data. FriendsFromBackend fills the manager while
 * converting entries, and MarkFor reads it back.
 */
#include "game/social/FriendsManager.h"

#include <algorithm>
#include <cmath>

#include "game/core/DateTimeHelper.h"

namespace orv {

FriendsManager& FriendsManager::Instance() {
  static FriendsManager instance;
  return instance;
}

// An id is listed once, but its flags are overwritten, so the last call wins: (id, true, false)
// followed by (id, false, false) turns a sent request into a friend.
void FriendsManager::AddToFriendsList(const std::string& id, bool sent, bool received) {
  if (!ContainsFriend(id)) friendsBackendId.push_back(id);
  sentRequest[id] = sent;
  requestReceived[id] = received;
}

bool FriendsManager::hasSent(const std::string& id) const {
  auto it = sentRequest.find(id);
  // Looked up with find, so asking about an unknown id gives false and adds no entry.
  return it != sentRequest.end() && it->second;
}

bool FriendsManager::hasReceived(const std::string& id) const {
  auto it = requestReceived.find(id);
  return it != requestReceived.end() && it->second;
}

bool FriendsManager::ContainsFriend(const std::string& id) const {
  return std::find(friendsBackendId.begin(), friendsBackendId.end(), id) != friendsBackendId.end();
}

std::vector<SocialnetFriends> FriendsFromBackend(const std::vector<BackendFriend>& entries, FriendsManager& manager) {
  std::vector<SocialnetFriends> out;
  for (const auto& e : entries) {
    SocialnetFriends f;
    f.id = f.backendId = e.playerId;
    f.userName = e.displayName;
    f.profilePhotoUrl = e.avatarUrl;
    // An empty login time leaves lastActive absent, which LastSeenText shows as "Never".
    if (!e.lastLogin.empty()) f.lastActive = DateTimeHelper::GetDateFromString(e.lastLogin);
    f.level = e.level.value_or(1);
    f.requested = std::find(e.tags.begin(), e.tags.end(), "requested") != e.tags.end();
    f.isSent = std::find(e.tags.begin(), e.tags.end(), "sent") != e.tags.end();
    manager.AddToFriendsList(f.backendId, f.isSent, f.requested);
    out.push_back(std::move(f));
  }
  return out;
}

std::string LastSeenText(std::optional<int64_t> lastActive, int64_t now) {
  if (!lastActive) return "Never";
  // A time ahead of the clock counts as zero seconds, giving "0 mins ago".
  const double seconds = static_cast<double>(std::max<int64_t>(0, now - *lastActive));
  // std::nearbyint rounds a half to the even neighbour in the default rounding mode.
  auto whole = [](double v) { return std::to_string(static_cast<long long>(std::nearbyint(v))); };
  // The unit is picked before rounding: 3599 seconds gives "60 mins ago", and 9000 seconds, 2.5
  // hours, gives "2 hours ago".
  if (seconds < 3600.0) return whole(seconds / 60.0) + " mins ago";
  if (seconds < 86400.0) return whole(seconds / 3600.0) + " hours ago";
  return whole(seconds / 86400.0) + " days ago";
}

FriendMark MarkFor(const FriendsManager& manager, const std::string& id) {
  // Membership comes first because Clear leaves the flag maps filled; old flags must not mark an
  // id no longer listed.
  if (!manager.ContainsFriend(id)) return FriendMark::Add;
  if (manager.hasReceived(id)) return FriendMark::Accept;
  if (manager.hasSent(id)) return FriendMark::RequestSent;
  return FriendMark::Friends;
}

}  // namespace orv
