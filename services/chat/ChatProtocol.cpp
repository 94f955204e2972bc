/*
 * Turns a client's JSON text into a typed command and builds the JSON text of the server's frames.
 * parseClientFrame() reads the type first and parseCommand() then picks the fields that type
 * needs; the field readers throw Bad on the first fault, which parseClientFrame() turns into a
 * ProtocolError. Nothing here keeps state between calls.
 */
#include "chat/ChatProtocol.h"

namespace orv::server::chat {
namespace {

using nlohmann::json;

// Thrown by the readers below and caught in parseClientFrame(), so it does not leave this parser.
struct Bad {
  std::string reason;
};

const json& field(const json& obj, const char* name) {
  // An absent field reads as JSON null, which fails the callers' type checks as a wrong type
  // would.
  static const json missing;
  const auto it = obj.find(name);
  return it == obj.end() ? missing : *it;
}

std::string stringField(const json& obj, const char* name, std::size_t maxBytes) {
  const auto& v = field(obj, name);
  if (!v.is_string()) throw Bad{std::string("\"") + name + "\" must be a string"};
  const auto& s = v.get_ref<const std::string&>();
  if (s.size() > maxBytes) throw Bad{std::string("\"") + name + "\" is too long"};
  return s;
}

std::optional<std::string> optionalString(const json& obj, const char* name, std::size_t maxBytes) {
  // Absent gives nullopt, but a field present as null is still an error.
  if (!obj.contains(name)) return std::nullopt;
  return stringField(obj, name, maxBytes);
}

std::int64_t integerField(const json& obj, const char* name, std::int64_t min, std::int64_t max) {
  const auto& v = field(obj, name);
  if (!v.is_number_integer()) throw Bad{std::string("\"") + name + "\" must be a whole number"};
  // An unsigned value past the int64 range wraps to a negative one here: 18446744073709551615
  // becomes -1, which a min of 0 then refuses.
  const auto n = v.get<std::int64_t>();
  if (n < min || n > max) throw Bad{std::string("\"") + name + "\" is out of range"};
  return n;
}

std::string playerIdField(const json& obj, const char* name) {
  auto id = stringField(obj, name, 64);
  if (!isPlayerId(id)) throw Bad{std::string("\"") + name + "\" is not a player id"};
  return id;
}

// Texts are limited in code points by the session; the byte bound here only keeps parsing cheap.
constexpr std::size_t kTextBytes = 4096;

Command parseCommand(const std::string& type, const json& obj) {
  if (type == "subscribe" || type == "unsubscribe") return Subscribe{stringField(obj, "channel", 64), type == "subscribe"};
  if (type == "publish") {
    Publish p{stringField(obj, "channel", 64), optionalString(obj, "text", kTextBytes),
              optionalString(obj, "message", kTextBytes)};
    // Equal means both are given or neither is; exactly one has to be.
    if (p.text.has_value() == p.message.has_value()) throw Bad{"publish takes either \"text\" or \"message\""};
    return p;
  }
  if (type == "private") {
    Private p{playerIdField(obj, "to"), stringField(obj, "kind", 16), {}, 0};
    if (p.kind == "text") p.text = stringField(obj, "text", kTextBytes);
    else if (p.kind == "invite") p.roomId = integerField(obj, "roomId", 0, 1'000'000'000);
    else if (p.kind != "request" && p.kind != "accepted") throw Bad{"unknown private kind"};
    return p;
  }
  if (type == "presence.set") {
    const auto s = integerField(obj, "status", 0, 2);
    if (s != kOnline && s != kOffline) throw Bad{"\"status\" is 2 (online) or 0 (offline)"};
    return SetPresence{static_cast<int>(s)};
  }
  if (type == "presence.subscribe") {
    const auto& ids = field(obj, "ids");
    if (!ids.is_array()) throw Bad{"\"ids\" must be a list of player ids"};
    WatchPresence w;
    // One bad id refuses the whole frame. The number of ids is not limited here; ChatHub::watch()
    // caps what is watched.
    for (const auto& id : ids) {
      if (!id.is_string() || !isPlayerId(id.get_ref<const std::string&>())) throw Bad{"\"ids\" holds a bad player id"};
      w.ids.push_back(id.get<std::string>());
    }
    return w;
  }
  throw Bad{"unknown type"};
}

}  // namespace

bool isPlayerId(std::string_view s) {
  if (s.empty() || s.size() > 64) return false;
  for (const char c : s) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// False leaves a partial count in codePoints, and an empty text is true with a count of 0, so
// callers check for that themselves.
bool isShowableText(std::string_view s, std::size_t& codePoints) {
  codePoints = 0;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or an
    // impossible lead.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    // The mask keeps the lead byte's payload bits. For C3 A9, n is 2 and the mask 0x1f: 0xC3 gives
    // 3, and (3 << 6) | 0x29 is U+00E9.
    std::uint32_t cp = n == 1 ? c : c & (0x7fu >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) return false;
      cp = (cp << 6) | (cc & 0x3f);
    }
    // Smallest code point that needs n bytes, indexed by n. C0 AF decodes to 0x2F, below 0x80, so
    // this overlong form is refused; surrogates are refused too.
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    // Both control ranges and DEL are refused, so a text cannot hold a tab or line break either.
    if (cp < 0x20 || cp == 0x7f || (cp >= 0x80 && cp < 0xa0)) return false;
    ++codePoints;
    i += n;
  }
  return true;
}

std::variant<ClientFrame, ProtocolError> parseClientFrame(std::string_view text) {
  // With exceptions off, bad JSON comes back as a discarded value and not as a throw.
  const json obj = json::parse(text, nullptr, false);
  if (obj.is_discarded()) return ProtocolError{"malformed: not JSON"};
  if (!obj.is_object()) return ProtocolError{"malformed: a frame is a JSON object"};
  try {
    const auto type = stringField(obj, "type", 32);
    ClientFrame f{optionalString(obj, "ref", 64).value_or(""), parseCommand(type, obj)};
    return f;
  } catch (const Bad& b) {
    return ProtocolError{"malformed: " + b.reason};
  }
}

std::string noticeText(const std::string& kind, const std::string& senderName, const std::string& text,
                       std::int64_t roomId) {
  // The room id goes after an underscore: for room 42 the text ends in "you_42".
  if (kind == "invite") return senderName + " would like to play with you_" + std::to_string(roomId);
  if (kind == "request") return senderName + " has sent you a friend request";
  // Not "request": receivers read a notice holding that word as a friend request.
  if (kind == "accepted") return senderName + " is now your friend";
  return text;
}

std::string errorFrame(const std::string& ref, const std::string& code, const std::string& message) {
  json j{{"type", "error"}, {"code", code}, {"message", message}};
  if (!ref.empty()) j["ref"] = ref;
  return j.dump();
}

std::string okFrame(const std::string& ref, const json& extra) {
  json j = extra;
  // Set after the copy, so a "type" in extra cannot replace the frame's own.
  j["type"] = "ok";
  if (!ref.empty()) j["ref"] = ref;
  return j.dump();
}

json worldLine(const std::string& from, const std::string& name, const std::string& text, std::int64_t at) {
  return {{"from", from}, {"message", name + std::string(kNameSeparator) + text}, {"at", at}};
}

std::string messagesFrame(const std::vector<json>& lines, bool history) {
  return json{{"type", "messages"}, {"channel", kWorldChannel}, {"history", history}, {"messages", lines}}.dump();
}

std::string privateFrame(std::int64_t id, const std::string& from, const std::string& fromName, const std::string& kind,
                         const std::string& message, std::optional<std::int64_t> roomId, std::int64_t at, bool kept) {
  json j{{"type", "private"}, {"from", from}, {"fromName", fromName}, {"kind", kind},
         {"message", message}, {"at", at}, {"kept", kept}};
  // Id 0 stands for a message that was not stored, as with one delivered live, and the field is
  // left out.
  if (id) j["id"] = id;
  if (roomId) j["roomId"] = *roomId;
  return j.dump();
}

std::string presenceFrame(const std::vector<std::pair<std::string, int>>& statuses, const std::string& ref,
                          const std::vector<std::string>& refused) {
  // Made an array explicitly, so that no statuses gives [] and not null.
  json list = json::array();
  for (const auto& [id, status] : statuses) list.push_back({{"id", id}, {"status", status}});
  json j{{"type", "presence"}, {"statuses", list}};
  if (!ref.empty()) j["ref"] = ref;
  if (!refused.empty()) j["refused"] = refused;
  return j.dump();
}

std::string pushFrame(std::int64_t id, const std::string& from, const std::string& subject, const std::string& body,
                      std::int64_t at) {
  return json{{"type", "push"}, {"id", id}, {"from", from}, {"subject", subject}, {"body", body}, {"at", at}}.dump();
}

}  // namespace orv::server::chat
