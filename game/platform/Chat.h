#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// Presence values of the chat service.
inline constexpr int CHAT_PRESENCE_ONLINE = 2;
inline constexpr int CHAT_PRESENCE_OFFLINE = 0;
// The one public channel.
inline constexpr const char* WORLD_CHANNEL = "GlobalChat";

struct ChatSettings {
  std::string url;     // ws://HOST:PORT/chat
  std::string ticket;  // the backend's session ticket; the service signs the player in with it
};

// One line of a channel, as the service built it ("NAME__nsl__TEXT").
struct ChatLine {
  std::string from;  // the sender's player id
  std::string message;
  int64_t at = 0;    // seconds since 1970, the server's clock
};

enum class PrivateKind { Text, Invite, Request, Accepted };

// A private message; its text is the service's own for every kind but Text.
struct ChatPrivate {
  std::string from, fromName;
  PrivateKind kind = PrivateKind::Text;
  std::string message;
  int64_t roomId = 0;  // invitations: the room's catalogue id
  int64_t at = 0;
  bool kept = false;   // stored while this player was away
};

struct ChatPresence {
  std::string id;
  int status = CHAT_PRESENCE_OFFLINE;
};

// A push message from the backend's outbox ("Let's Play").
struct ChatPush {
  std::string from, subject, body;
  int64_t at = 0;
};

// What the chat client reports; every call runs on the main loop, inside IChatClient::Service().
class IChatListener {
 public:
  virtual ~IChatListener() = default;
  virtual void OnChatConnected(const std::string& playerId, const std::string& displayName) {
    (void)playerId, (void)displayName;
  }
  // mayRetry: false when connecting again cannot help or must not happen (this player connected
  // elsewhere, the ticket names nobody, the service refused what was sent).
  virtual void OnChatDisconnected(const std::string& cause, bool mayRetry) { (void)cause, (void)mayRetry; }
  // history: the channel's recent lines on subscribing, oldest first.
  virtual void OnChannelMessages(const std::string& channel, const std::vector<ChatLine>& lines, bool history) {
    (void)channel, (void)lines, (void)history;
  }
  virtual void OnPrivateMessage(const ChatPrivate& message) { (void)message; }
  virtual void OnPresence(const std::vector<ChatPresence>& statuses) { (void)statuses; }
  virtual void OnPush(const ChatPush& push) { (void)push; }
  // A request the service refused ("not_friends", "too_long"...); the connection stays.
  virtual void OnChatError(const std::string& code, const std::string& message) { (void)code, (void)message; }
};

// The chat service: the world channel, private messages, presence. Sending goes out on the
// host's background worker; what arrives waits until Service(), called once a frame.
class IChatClient {
 public:
  virtual ~IChatClient() = default;
  virtual void SetListener(IChatListener* listener) = 0;
  // Starts connecting; false when the settings cannot be used (no address, no ticket).
  virtual bool Connect(const ChatSettings& settings) = 0;
  virtual void Disconnect() = 0;
  virtual bool IsConnected() const = 0;
  virtual void Service() = 0;
  // Each answers false when not connected (nothing is sent).
  virtual bool Subscribe(const std::string& channel) = 0;
  virtual bool Publish(const std::string& channel, const std::string& text) = 0;
  // text for Text, roomId for Invite; the service writes the other kinds' texts.
  virtual bool SendPrivate(const std::string& to, PrivateKind kind, const std::string& text, int64_t roomId) = 0;
  virtual bool SetPresence(int status) = 0;
  virtual bool SubscribePresence(const std::vector<std::string>& ids) = 0;
};

const char* PrivateKindName(PrivateKind kind);
// "text", "invite", "request", "accepted"; false for anything else.
bool ParsePrivateKind(const std::string& name, PrivateKind& kind);

}  // namespace orv
