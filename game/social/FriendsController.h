#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/platform/BackendService.h"
#include "game/social/ChatComponent.h"
#include "game/social/FriendsManager.h"

namespace orv {

// One row of the friends list as the window draws it.
struct FriendRow {
  SocialnetFriends who;
  std::string statusText;   // last seen, "Requested", "Online" or "Offline"; empty with the accept button
  bool online = false;
  bool acceptVisible = false;  // the friend asked: accept (or decline)
  bool inviteVisible = false;  // an accepted friend: invite to play, message
  int unread = 0;              // private messages not yet read
};

// The friends list with presence, and the requests: loads the backend's list, sends and accepts
// requests (the backend changes both players' entries; the chat tells the other player), and
// shows the chat's presence. The clock gives seconds since 1970 for the last-seen texts.
class FriendsController final {
 public:
  FriendsController(IBackendService* backend, ChatComponent& chat, FriendsManager& manager,
                    std::function<int64_t()> now);
  ~FriendsController();
  FriendsController(const FriendsController&) = delete;
  FriendsController& operator=(const FriendsController&) = delete;

  // Loads the list; done runs once it is in (not on an error, which is logged).
  void Load(std::function<void()> done = {});
  // The backend's entries as the list (what a load does with its answer).
  void Apply(const std::vector<BackendFriend>& entries);
  // Sends a request to playerId; done(true) once the backend took it and the notice went out.
  void Request(const std::string& playerId, std::function<void(bool)> done = {});
  // Accepts playerId's request; done(true) when accepted. The list is loaded again.
  void Accept(const std::string& playerId, std::function<void(bool)> done = {});
  // Declines for this run: the notice is put away and the row hidden; the backend keeps the
  // entry (there is no refusal), so the request shows again after a restart.
  void Decline(const std::string& playerId);

  const std::vector<FriendRow>& Rows();
  const std::vector<SocialnetFriends>& Friends() const { return friends_; }
  bool Loaded() const { return loaded_; }
  // A request is out to the backend for this player (its button waits).
  bool Pending(const std::string& playerId) const;


 private:
  IBackendService* backend_;
  ChatComponent& chat_;
  FriendsManager& manager_;
  std::function<int64_t()> now_;
  std::vector<SocialnetFriends> friends_;
  std::vector<FriendRow> rows_;
  std::vector<std::string> pending_;
  std::vector<std::string> declined_;
  bool loaded_ = false;
  // Answers that come after this controller is gone are dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orv
