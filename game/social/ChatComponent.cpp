/*
 * Keeps the chat state that the game shows and drives the chat client, whose callbacks change that
 * state. Connect makes the first try; after a loss OnChatDisconnected sets a due time, and Update,
 * called per frame, acts on it. World lines pass through Append into a list and a rich text that
 * are trimmed together, then go to the registered view and badge. Private messages become
 * conversation lines or queued challenges, and are stored before the hooks that announce them run.
 */
#include "game/social/ChatComponent.h"

#include <algorithm>

#include "game/platform/Log.h"

namespace orv {

namespace {
constexpr const char* SEPARATOR = "__nsl__";

// An empty string is blank too, since all_of holds for an empty range.
bool Blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}
}  // namespace

WorldChatLine SplitWorldLine(const std::string& message) {
  // Later separators stay in the text: "Ann__nsl__a__nsl__b" gives the name "Ann" and the text
  // "a__nsl__b".
  const size_t at = message.find(SEPARATOR);
  if (at == std::string::npos) return {"", message};
  return {message.substr(0, at), message.substr(at + std::char_traits<char>::length(SEPARATOR))};
}

// Append calls this again to learn how many characters an old line takes up, so the same line must
// give the same string each time.
std::string RichLine(const WorldChatLine& line) {
  return "<color=#fff045>" + line.name + "</color> : <color=#02fbd2>" + line.text + "</color>\n\n";
}

ChatComponent::ChatComponent(IChatClient& client, ChatHooks hooks) : client_(client), hooks_(std::move(hooks)) {
  client_.SetListener(this);
}

// The client is only referenced and outlives this object, so it must not keep a pointer to it.
ChatComponent::~ChatComponent() { client_.SetListener(nullptr); }

void ChatComponent::Connect(const ChatSettings& settings) {
  settings_ = settings;
  // A negative time means that no try is due; Update tests for it.
  retryAt_ = -1.0;
  backoff_ = FIRST_RETRY_SECONDS / 2.0;  // a first try that fails waits FIRST_RETRY_SECONDS
  retry_ = client_.Connect(settings);
  if (!retry_) Log().Error("Chat: cannot connect without the service's address and a ticket");
}

void ChatComponent::Update(double now) {
  now_ = now;
  if (!retry_ || connected_ || retryAt_ < 0.0 || now < retryAt_) return;
  // Cleared before connecting, so that a try under way is not repeated on each frame. If it fails,
  // OnChatDisconnected sets the next time.
  retryAt_ = -1.0;
  Log().Info("Chat: connecting again");
  if (!client_.Connect(settings_)) retry_ = false;
}

void ChatComponent::OnChatConnected(const std::string& playerId, const std::string& displayName) {
  Log().Info("Chat: connected as " + displayName);
  connected_ = true;
  myId_ = playerId;
  myName_ = displayName;
  // Focus changes and friends added while offline are only recorded, so each new connection sends
  // the presence and the whole watched list again.
  client_.SetPresence(focused_ ? CHAT_PRESENCE_ONLINE : CHAT_PRESENCE_OFFLINE);
  client_.Subscribe(WORLD_CHANNEL);
  if (!watched_.empty()) client_.SubscribePresence(watched_);
}

void ChatComponent::OnChatDisconnected(const std::string& cause, bool mayRetry) {
  Log().Info("Chat: disconnected: " + cause);
  // Read before the flag is cleared, because the wait below depends on whether the link had been
  // up.
  const bool wasConnected = connected_;
  connected_ = false;
  if (!mayRetry) {
    retry_ = false;
    return;
  }
  if (!retry_) return;
  // A link that was up starts the waits again; a failed try waits twice as long as the last.
  backoff_ = wasConnected ? FIRST_RETRY_SECONDS : std::min(backoff_ * 2.0, LAST_RETRY_SECONDS);
  // Counted from the time of the last Update. Failed tries in a row wait 2, 4, 8, 16, 32 and then
  // 60 s, as 64 is cut to the limit.
  retryAt_ = now_ + backoff_;
}

bool ChatComponent::SendMessage(const std::string& userId, const std::string& message) {
  if (Blank(message) || userId.empty()) return false;
  // A line the client did not take is not kept, so the conversation holds no unsent text.
  if (!client_.SendPrivate(userId, PrivateKind::Text, message, 0)) return false;
  Keep(userId, {true, message, 0});
  return true;
}

bool ChatComponent::SendInvitation(const std::string& userId, int32_t roomId) {
  return client_.SendPrivate(userId, PrivateKind::Invite, {}, roomId);
}

bool ChatComponent::SendFriendRequestNotice(const std::string& userId) {
  return client_.SendPrivate(userId, PrivateKind::Request, {}, 0);
}

bool ChatComponent::SendAcceptedNotice(const std::string& userId) {
  return client_.SendPrivate(userId, PrivateKind::Accepted, {}, 0);
}

bool ChatComponent::SendToWorldChat(const std::string& message) {
  if (Blank(message)) return false;
  return client_.Publish(WORLD_CHANNEL, message);
}

void ChatComponent::AddFriends(const std::vector<std::string>& ids) {
  std::vector<std::string> fresh;
  for (const auto& id : ids)
    if (!id.empty() && std::find(watched_.begin(), watched_.end(), id) == watched_.end()) {
      // Added at once, so an id repeated within the same call is also taken only once.
      watched_.push_back(id);
      fresh.push_back(id);
    }
  if (connected_ && !fresh.empty()) client_.SubscribePresence(fresh);
}

void ChatComponent::OnFocus(bool focused) {
  focused_ = focused;
  if (connected_) client_.SetPresence(focused ? CHAT_PRESENCE_ONLINE : CHAT_PRESENCE_OFFLINE);
}

void ChatComponent::RegisterWorldChat(IWorldChatView* view) {
  world_ = view;
  worldUnread_ = false;
  if (world_) world_->SetChatText(msgs_);
}
void ChatComponent::UnregisterWorldChat(IWorldChatView* view) {
  // Only the current view is removed: if a new view registered first, the old one's late call
  // leaves it in place.
  if (world_ == view) world_ = nullptr;
}
void ChatComponent::RegisterBadge(IChatBadge* badge) {
  badge_ = badge;
  if (badge_ && !msgs_.empty()) badge_->ShowChatBadge(msgLength_);
}
void ChatComponent::UnregisterBadge(IChatBadge* badge) {
  if (badge_ == badge) badge_ = nullptr;
}
void ChatComponent::RegisterPresence(IPresenceView* view) {
  presenceView_ = view;
  // A view that registers late is told every status known so far.
  if (presenceView_)
    for (const auto& [id, status] : presence_) presenceView_->SetStatus(id, status);
}
void ChatComponent::UnregisterPresence(IPresenceView* view) {
  if (presenceView_ == view) presenceView_ = nullptr;
}

// Keeps msgs_ equal to the RichLine of each entry of lines_, in order. That is why the front of
// the text can be cut by the length of the oldest line's RichLine.
void ChatComponent::Append(const WorldChatLine& line) {
  lines_.push_back(line);
  msgs_ += RichLine(line);
  while (lines_.size() > MAX_LINES) {
    // The rich text drops its oldest line with the list.
    msgs_.erase(0, RichLine(lines_.front()).size());
    lines_.pop_front();
  }
}

void ChatComponent::OnChannelMessages(const std::string& channel, const std::vector<ChatLine>& lines, bool history) {
  if (channel != WORLD_CHANNEL) return;
  if (history) {
    // A reconnect's history repeats what the transcript holds: it starts again from it.
    lines_.clear();
    msgs_.clear();
  }
  for (const auto& l : lines) Append(SplitWorldLine(l.message));
  // The size of this batch, not of the transcript: a batch of 250 lines gives 250 although 200 are
  // kept, and an empty one gives 0.
  msgLength_ = static_cast<int>(lines.size());
  if (world_)
    world_->SetChatText(msgs_);
  else if (!lines.empty())
    worldUnread_ = true;
  if (badge_ && !msgs_.empty()) badge_->ShowChatBadge(msgLength_);
}

void ChatComponent::Keep(const std::string& userId, PrivateLine line) {
  auto& c = conversations_[userId];
  c.push_back(std::move(line));
  while (c.size() > MAX_PRIVATE_LINES) c.pop_front();
}

void ChatComponent::OnPrivateMessage(const ChatPrivate& m) {
  Log().Info("Chat: private " + std::string(PrivateKindName(m.kind)) + " from " + m.from + ": " + m.message);
  // SendMessage has already kept the sent line, so keeping it here would show it twice.
  if (m.from == myId_) return;  // never shown: this player's own
  switch (m.kind) {
    case PrivateKind::Text:
      Keep(m.from, {false, m.message, m.at});
      ++unread_[m.from];
      break;
    case PrivateKind::Request:
      challenges_.push_back({true, m.message, 0, m.from, m.fromName});
      if (hooks_.friendsChanged) hooks_.friendsChanged();
      // The hook gets a reference into challenges_, which is valid only until that entry is
      // removed.
      if (hooks_.challenge) hooks_.challenge(challenges_.back());
      break;
    case PrivateKind::Invite: {
      // The text is the name and "would like to play with you", up to the last "_" (a name may
      // hold one); the room comes as its own field.
      const size_t cut = m.message.rfind('_');
      // With "a_b would like to play with you_7" the popup says "a_b would like to play with you".
      const std::string text = cut == std::string::npos ? m.message : m.message.substr(0, cut);
      // Checked before the cast below, so narrowing to int32_t cannot change the id.
      if (m.roomId <= 0 || m.roomId > INT32_MAX) {
        Log().Error("Chat: an invitation without a room is ignored");
        break;
      }
      challenges_.push_back({false, text, static_cast<int32_t>(m.roomId), m.from, m.fromName});
      if (hooks_.challenge) hooks_.challenge(challenges_.back());
      break;
    }
    case PrivateKind::Accepted:
      // Joins the conversation but, unlike a text, does not raise the unread count.
      Keep(m.from, {false, m.message, m.at});
      if (hooks_.friendsChanged) hooks_.friendsChanged();
      break;
  }
}

void ChatComponent::OnPresence(const std::vector<ChatPresence>& statuses) {
  for (const auto& s : statuses) {
    Log().Info("Chat: presence of " + s.id + " is " + std::to_string(s.status));
    // Stored even when no view is registered, so that RegisterPresence can pass it on later.
    presence_[s.id] = s.status;
    if (presenceView_) presenceView_->SetStatus(s.id, s.status);
  }
}

void ChatComponent::OnPush(const ChatPush& push) {
  Log().Info("Chat: push " + push.subject + ": " + push.body);
  if (hooks_.push) hooks_.push(push);
}

void ChatComponent::OnChatError(const std::string& code, const std::string& message) {
  Log().Error("Chat: " + code + ": " + message);
}

const std::deque<PrivateLine>& ChatComponent::Conversation(const std::string& userId) const {
  // Lets an unknown user get a valid reference without an empty conversation being added to the
  // map.
  static const std::deque<PrivateLine> none;
  auto it = conversations_.find(userId);
  return it == conversations_.end() ? none : it->second;
}

int ChatComponent::Unread(const std::string& userId) const {
  auto it = unread_.find(userId);
  return it == unread_.end() ? 0 : it->second;
}

int ChatComponent::UnreadTotal() const {
  int n = 0;
  for (const auto& [id, count] : unread_) n += count;
  return n;
}

std::optional<int> ChatComponent::Presence(const std::string& userId) const {
  auto it = presence_.find(userId);
  // No value means never reported, which differs from any status number.
  if (it == presence_.end()) return std::nullopt;
  return it->second;
}

}  // namespace orv

namespace orv {

std::string ChatUrlBeside(const std::string& serverUrl) {
  const size_t scheme = serverUrl.find("://");
  if (scheme == std::string::npos) return {};
  const size_t hostStart = scheme + 3;
  // Searched from the host on, so the colon of "://" is not taken for the port's.
  const size_t colon = serverUrl.find(':', hostStart);
  if (colon == std::string::npos) return {};
  size_t end = colon + 1;
  while (end < serverUrl.size() && serverUrl[end] >= '0' && serverUrl[end] <= '9') ++end;
  // The difference includes the colon, so 6 allows five digits; the number is then at most 99999
  // and stoi cannot overflow.
  if (end == colon + 1 || end - colon > 6) return {};
  const int port = std::stoi(serverUrl.substr(colon + 1, end - colon - 1));
  // The highest backend port accepted is 65533, which gives 65535.
  if (port + 2 > 65535) return {};
  return "ws://" + serverUrl.substr(hostStart, colon - hostStart) + ":" + std::to_string(port + 2) + "/chat";
}

}  // namespace orv
