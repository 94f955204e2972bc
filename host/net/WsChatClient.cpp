/*
 * Translates the game's chat calls into JSON frames and the service's frames into listener calls.
 * Connect() only starts the link; the service's "welcome" frame makes the client ready, and until
 * then requests are refused with false. Service() has to be called regularly, since it takes the
 * link's events and makes the listener calls. Events are matched by connection number, so
 * leftovers of an earlier connection are dropped.
 */
#include "host/net/WsChatClient.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "game/platform/Log.h"

namespace orv {

using nlohmann::json;

// The frame mode is read when a handshake completes, so it is set before a first connection can be
// opened.
WsChatClient::WsChatClient() { link_.SetTextFrames(true); }

namespace {
// The link reports the service's close as "closed by the service (CODE reason)".
bool MayRetry(const std::string& cause) {
  static const std::string prefix = "closed by the service (";
  if (cause.rfind(prefix, 0) != 0) return cause != "disconnect requested";
  const int code = std::atoi(cause.c_str() + prefix.size());
  // 4000 connected elsewhere, 4003 no such player, 1003/1007/1008/1009 what this client sent.
  return code != 4000 && code != 4003 && code != 1003 && code != 1007 && code != 1008 && code != 1009;
}
}  // namespace

// True means only that the address parsed and an attempt began; failure to connect arrives later
// as OnChatDisconnected.
bool WsChatClient::Connect(const ChatSettings& settings) {
  if (settings.url.empty() || settings.ticket.empty()) return false;
  // An address that has a query already, such as one ending in "/chat?v=2", gets "&ticket="
  // instead of a second question mark.
  const char sep = settings.url.find('?') == std::string::npos ? '?' : '&';
  connection_ = link_.Open(settings.url + sep + "ticket=" + settings.ticket);
  if (connection_ == 0) return false;
  state_ = State::Opening;
  return true;
}

// The listener is not told of a disconnect it asked for, because the Closed event that follows no
// longer matches connection_.
void WsChatClient::Disconnect() {
  if (state_ == State::Idle) return;
  link_.Close();
  state_ = State::Idle;
  connection_ = 0;  // what the old connection still reports is not this client's any more
}

void WsChatClient::Service() {
  for (auto& e : link_.Poll()) {
    if (e.connection != connection_) continue;
    if (e.type == LinkEvent::Message) {
      Handle(e.data);
    } else if (e.type == LinkEvent::Closed) {
      // Cleared before the listener is called, so it may call Connect() from inside the callback.
      state_ = State::Idle;
      connection_ = 0;
      if (listener_) listener_->OnChatDisconnected(e.data, MayRetry(e.data));
      return;  // later events belong to no connection of this client
    }
  }
}

void WsChatClient::Handle(const std::string& bytes) {
  // With exceptions off, unparsable text gives a discarded value, which is not an object and is
  // caught by the check below.
  const json f = json::parse(bytes, nullptr, false);
  if (!f.is_object()) {
    Log().Error("Chat: a frame that is not a JSON object");
    return;
  }
  const std::string type = f.value("type", "");
  // at() throws on a missing key and value() on a field of the wrong type; either one drops this
  // frame with a log line and leaves the connection up.
  try {
    if (type == "welcome") {
      state_ = State::Ready;
      playerId_ = f.value("playerId", "");
      if (listener_) listener_->OnChatConnected(playerId_, f.value("displayName", ""));
    } else if (type == "messages") {
      // Lines are gathered before the listener is called, so a malformed entry means none of the
      // frame is delivered.
      std::vector<ChatLine> lines;
      for (const auto& m : f.at("messages"))
        lines.push_back({m.value("from", ""), m.value("message", ""), m.value("at", int64_t{0})});
      if (listener_) listener_->OnChannelMessages(f.value("channel", ""), lines, f.value("history", false));
    } else if (type == "private") {
      ChatPrivate p;
      p.from = f.value("from", "");
      p.fromName = f.value("fromName", "");
      if (!ParsePrivateKind(f.value("kind", ""), p.kind)) {
        Log().Error("Chat: a private message of an unknown kind is ignored");
        return;
      }
      p.message = f.value("message", "");
      // The default's type decides what value() returns, so a plain 0 here would read the 64-bit
      // number as an int.
      p.roomId = f.value("roomId", int64_t{0});
      p.at = f.value("at", int64_t{0});
      p.kept = f.value("kept", false);
      if (listener_) listener_->OnPrivateMessage(p);
    } else if (type == "presence") {
      std::vector<ChatPresence> statuses;
      for (const auto& s : f.at("statuses")) statuses.push_back({s.value("id", ""), s.value("status", 0)});
      if (listener_) listener_->OnPresence(statuses);
    } else if (type == "push") {
      if (listener_)
        listener_->OnPush({f.value("from", ""), f.value("subject", ""), f.value("body", ""), f.value("at", int64_t{0})});
    } else if (type == "error") {
      if (listener_) listener_->OnChatError(f.value("code", ""), f.value("message", ""));
    }
    // "ok" answers nothing here: no request carries a ref.
  } catch (const json::exception& e) {
    Log().Error(std::string("Chat: a ") + type + " frame is malformed: " + e.what());
  }
}

// The gate for requests: true means the frame was handed to the link, not that the service
// accepted it.
bool WsChatClient::SendFrame(const std::string& frame) {
  if (state_ != State::Ready) return false;
  link_.Send(frame);
  return true;
}

bool WsChatClient::Subscribe(const std::string& channel) {
  return SendFrame(json{{"type", "subscribe"}, {"channel", channel}}.dump());
}

bool WsChatClient::Publish(const std::string& channel, const std::string& text) {
  // By default dump() throws on invalid UTF-8; the replace handler puts a replacement character
  // there, so odd player text cannot throw out of this call.
  return SendFrame(json{{"type", "publish"}, {"channel", channel}, {"text", text}}.dump(-1, ' ', false, json::error_handler_t::replace));
}

// Text travels only with the Text kind and the room number only with Invite; arguments that do not
// fit the kind are ignored.
bool WsChatClient::SendPrivate(const std::string& to, PrivateKind kind, const std::string& text, int64_t roomId) {
  json f{{"type", "private"}, {"to", to}, {"kind", PrivateKindName(kind)}};
  if (kind == PrivateKind::Text) f["text"] = text;
  if (kind == PrivateKind::Invite) f["roomId"] = roomId;
  return SendFrame(f.dump(-1, ' ', false, json::error_handler_t::replace));
}

bool WsChatClient::SetPresence(int status) { return SendFrame(json{{"type", "presence.set"}, {"status", status}}.dump()); }

bool WsChatClient::SubscribePresence(const std::vector<std::string>& ids) {
  return SendFrame(json{{"type", "presence.subscribe"}, {"ids", ids}}.dump());
}

}  // namespace orv
