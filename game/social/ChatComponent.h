#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/platform/Chat.h"

namespace orv {

// One world-chat line split into its sender's name and text.
struct WorldChatLine {
  std::string name, text;
};

// One line of a private conversation.
struct PrivateLine {
  bool mine = false;
  std::string text;
  int64_t at = 0;
};

// A notice that opens the challenge popup: a friend request, or an invitation to a friend room.
struct ChallengeNotice {
  bool isRequest = false;
  std::string text;      // what the popup says
  int32_t roomId = 0;    // invitations: the room's catalogue id
  std::string senderId;
  std::string senderName;
};

// Views that register with the chat component while they are shown.
class IWorldChatView {
 public:
  virtual ~IWorldChatView() = default;
  virtual void SetChatText(const std::string& msgs) = 0;
};
class IChatBadge {
 public:
  virtual ~IChatBadge() = default;
  virtual void ShowChatBadge(int count) = 0;
};
class IPresenceView {
 public:
  virtual ~IPresenceView() = default;
  virtual void SetStatus(const std::string& user, int status) = 0;
};

// What the chat component tells the rest of the game; every hook is optional.
struct ChatHooks {
  // A friend-request or invitation notice (the screen manager's challenge popup).
  std::function<void(const ChallengeNotice&)> challenge;
  // A friend accepted this player's request, or sent one: the friends list is stale.
  std::function<void()> friendsChanged;
  std::function<void(const ChatPush&)> push;
};

// The game's side of the chat service: connects once with the backend's ticket, keeps the world
// transcript, private conversations with their unread counts, and friends' presence, and turns
// private notices into challenge popups. Lives for the whole run; views come and go. Everything
// runs on the main loop: the client's callbacks arrive inside Service().
class ChatComponent final : public IChatListener {
 public:
  // The transcript keeps this many lines; older ones are dropped.
  static constexpr size_t MAX_LINES = 200;
  static constexpr size_t MAX_PRIVATE_LINES = 100;

  explicit ChatComponent(IChatClient& client, ChatHooks hooks = {});
  ~ChatComponent() override;
  ChatComponent(const ChatComponent&) = delete;
  ChatComponent& operator=(const ChatComponent&) = delete;

  // Connects, and keeps connecting again after a lost link (Update).
  void Connect(const ChatSettings& settings);
  void Service() { client_.Service(); }
  // Per frame with the loop's time: a lost link is connected again after 2 s, then 4, 8... up to
  // 60 s between tries; not after this player connected elsewhere or was refused.
  void Update(double now);
  static constexpr double FIRST_RETRY_SECONDS = 2.0;
  static constexpr double LAST_RETRY_SECONDS = 60.0;
  bool Connected() const { return connected_; }
  const std::string& MyId() const { return myId_; }
  const std::string& MyName() const { return myName_; }

  // Private text to a friend; kept in the conversation. False when not sent.
  bool SendMessage(const std::string& userId, const std::string& message);
  bool SendInvitation(const std::string& userId, int32_t roomId);
  bool SendFriendRequestNotice(const std::string& userId);
  bool SendAcceptedNotice(const std::string& userId);
  // Publishes to "GlobalChat"; an empty (or all-space) text sends nothing.
  bool SendToWorldChat(const std::string& message);
  // Registers backend ids whose presence is to be reported.
  void AddFriends(const std::vector<std::string>& ids);
  // The application gained (true) or lost focus: presence online or offline.
  void OnFocus(bool focused);

  void RegisterWorldChat(IWorldChatView* view);
  void UnregisterWorldChat(IWorldChatView* view);
  void RegisterBadge(IChatBadge* badge);
  void UnregisterBadge(IChatBadge* badge);
  void RegisterPresence(IPresenceView* view);
  void UnregisterPresence(IPresenceView* view);

  // The transcript as rich text, and the number of messages in the latest batch.
  const std::string& msgs() const { return msgs_; }
  int msgLength() const { return msgLength_; }
  const std::deque<WorldChatLine>& Lines() const { return lines_; }
  // World lines arrived since the world chat was last looked at.
  bool WorldUnread() const { return worldUnread_; }
  void MarkWorldRead() { worldUnread_ = false; }

  const std::deque<PrivateLine>& Conversation(const std::string& userId) const;
  int Unread(const std::string& userId) const;
  int UnreadTotal() const;
  void MarkRead(const std::string& userId) { unread_.erase(userId); }
  // The last presence reported for a user, if any.
  std::optional<int> Presence(const std::string& userId) const;

  // Notices waiting for the challenge popup, oldest first.
  std::deque<ChallengeNotice>& Challenges() { return challenges_; }

  // IChatListener
  void OnChatConnected(const std::string& playerId, const std::string& displayName) override;
  void OnChatDisconnected(const std::string& cause, bool mayRetry) override;
  void OnChannelMessages(const std::string& channel, const std::vector<ChatLine>& lines, bool history) override;
  void OnPrivateMessage(const ChatPrivate& message) override;
  void OnPresence(const std::vector<ChatPresence>& statuses) override;
  void OnPush(const ChatPush& push) override;
  void OnChatError(const std::string& code, const std::string& message) override;

 private:
  void Append(const WorldChatLine& line);
  void Keep(const std::string& userId, PrivateLine line);

  IChatClient& client_;
  ChatHooks hooks_;
  bool connected_ = false;
  ChatSettings settings_;
  bool retry_ = false;       // a lost link is to be connected again
  double now_ = 0.0, retryAt_ = -1.0, backoff_ = FIRST_RETRY_SECONDS;
  bool focused_ = true;
  std::string myId_, myName_;
  std::string msgs_;
  int msgLength_ = 0;
  std::deque<WorldChatLine> lines_;
  bool worldUnread_ = false;
  std::vector<std::string> watched_;
  std::map<std::string, std::deque<PrivateLine>> conversations_;
  std::map<std::string, int> unread_;
  std::map<std::string, int> presence_;
  std::deque<ChallengeNotice> challenges_;
  IWorldChatView* world_ = nullptr;
  IChatBadge* badge_ = nullptr;
  IPresenceView* presenceView_ = nullptr;
};

// "NAME__nsl__TEXT" split at the first "__nsl__"; a line without it is all text, with no name.
WorldChatLine SplitWorldLine(const std::string& message);
// The transcript's rich-text form of one line.
std::string RichLine(const WorldChatLine& line);

}  // namespace orv

namespace orv {
// The chat service's address beside a backend's: orvanel-server puts it on the backend's port
// + 2, at /chat ("http://h:8080" -> "ws://h:8082/chat"). Empty when serverUrl has no port.
std::string ChatUrlBeside(const std::string& serverUrl);
}  // namespace orv
