#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/platform/BackendService.h"

namespace orv {

// One friend as the game shows it, built from a backend friend entry.
struct SocialnetFriends {
  std::string id;
  std::string userName;
  std::string profilePhotoUrl;
  std::optional<int64_t> lastActive;  // seconds since 1970 (UTC); absent when never seen
  std::string backendId;
  int32_t level = 1;
  bool requested = false;  // the friend asked this player
  bool isSent = false;     // this player asked the friend
};

// What the friends loads and the leaderboard's actions found since the game started.
class FriendsManager {
 public:
  static FriendsManager& Instance();

  void AddToFriendsList(const std::string& id, bool sent, bool received);
  bool hasSent(const std::string& id) const;
  bool hasReceived(const std::string& id) const;
  bool ContainsFriend(const std::string& id) const;
  // Empties the id list only.
  void Clear() { friendsBackendId.clear(); }

  std::vector<std::string> friendsBackendId;
  std::map<std::string, bool> sentRequest;
  std::map<std::string, bool> requestReceived;
};

// The game's record of each backend entry, in the order returned; each is recorded in manager.
std::vector<SocialnetFriends> FriendsFromBackend(const std::vector<BackendFriend>& entries, FriendsManager& manager);

// The last-seen text for a friend last active at lastActive, now being now (both seconds since
// 1970): "N mins ago" under an hour, "N hours ago" under a day, else "N days ago", each rounded to
// the nearest whole number with a half going to the even one. "Never" when never seen.
std::string LastSeenText(std::optional<int64_t> lastActive, int64_t now);

// The leaderboard row's one mark for another player.
enum class FriendMark { Add, Accept, RequestSent, Friends };
FriendMark MarkFor(const FriendsManager& manager, const std::string& id);

}  // namespace orv
