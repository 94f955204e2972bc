#pragma once
// The chat service's messages (docs/chat-protocol.md): JSON text frames. Reading a client frame
// either gives a command or a protocol error, which closes the connection; a well-formed
// command that is not allowed (too long, not a friend...) gets an "error" answer instead.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace orv::server::chat {

inline constexpr std::string_view kWorldChannel = "GlobalChat";
inline constexpr std::string_view kNameSeparator = "__nsl__";
inline constexpr int kOnline = 2, kOffline = 0;

struct Subscribe {
  std::string channel;
  bool on = true;  // false: "unsubscribe"
};
struct Publish {
  std::string channel;
  std::optional<std::string> text;     // the text alone: the server puts the name in front
  std::optional<std::string> message;  // the whole "name__nsl__text" form; the name must be the sender's
};
struct Private {
  std::string to, kind;  // kind: "text", "invite", "request", "accepted"
  std::string text;      // kind "text" only
  std::int64_t roomId = 0;  // kind "invite" only
};
struct SetPresence {
  int status = kOnline;
};
struct WatchPresence {
  std::vector<std::string> ids;
};
using Command = std::variant<Subscribe, Publish, Private, SetPresence, WatchPresence>;

struct ClientFrame {
  std::string ref;  // echoed in the answers to this frame; may be empty
  Command command;
};

struct ProtocolError {
  std::string reason;  // the close frame's reason (at most 123 bytes)
};

std::variant<ClientFrame, ProtocolError> parseClientFrame(std::string_view text);

// A player id as the backend makes them: 1..64 of [A-Za-z0-9_.-].
bool isPlayerId(std::string_view s);
// Counts code points of a text fit to show: valid UTF-8 without control characters.
bool isShowableText(std::string_view s, std::size_t& codePoints);

// The texts a receiver shows for each private notice.
std::string noticeText(const std::string& kind, const std::string& senderName, const std::string& text,
                       std::int64_t roomId);

// Server frames.
std::string errorFrame(const std::string& ref, const std::string& code, const std::string& message);
std::string okFrame(const std::string& ref, const nlohmann::json& extra = nlohmann::json::object());
nlohmann::json worldLine(const std::string& from, const std::string& name, const std::string& text,
                         std::int64_t at);
std::string messagesFrame(const std::vector<nlohmann::json>& lines, bool history);
std::string privateFrame(std::int64_t id, const std::string& from, const std::string& fromName,
                         const std::string& kind, const std::string& message, std::optional<std::int64_t> roomId,
                         std::int64_t at, bool kept);
std::string presenceFrame(const std::vector<std::pair<std::string, int>>& statuses, const std::string& ref = {},
                          const std::vector<std::string>& refused = {});
std::string pushFrame(std::int64_t id, const std::string& from, const std::string& subject, const std::string& body,
                      std::int64_t at);

}  // namespace orv::server::chat
