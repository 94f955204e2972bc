/*
 * Carries chat between clients in one process through queued callbacks. A client's call changes
 * the hub's shared state at once, while what listeners hear is posted to the receiver's queue and
 * runs in that client's Service. Connect attaches a client under its player id, and publishing,
 * private messages and presence then find their receivers in the hub's list of attached clients.
 * Names and friend entries must be in the hub first, since connecting checks the names and private
 * sends check the entries.
 */
#include "host/headless/LoopbackChat.h"

#include <algorithm>

namespace orv {

void LoopbackChatHub::AddPlayer(const std::string& id, const std::string& name) { names_[id] = name; }

void LoopbackChatHub::SetEntry(const std::string& a, const std::string& b, const std::string& tag) {
  entries_[{a, b}] = tag;
}

std::string LoopbackChatHub::Entry(const std::string& a, const std::string& b) const {
  auto it = entries_.find({a, b});
  return it == entries_.end() ? std::string() : it->second;
}

void LoopbackChatHub::Attach(LoopbackChatClient* c) {
  // One connection a player: a newer one replaces the older.
  if (auto* old = Online(c->id_)) old->Disconnect();
  // Added only after the older connection is gone, because Online returns the first client it
  // finds for an id.
  clients_.push_back(c);
  c->Post([id = c->id_, name = names_[c->id_]](IChatListener& l) { l.OnChatConnected(id, name); });
  for (auto& p : kept_[c->id_]) c->Post([p](IChatListener& l) { l.OnPrivateMessage(p); });
  // Erased once queued, so the player's next connection does not get the same messages again.
  kept_.erase(c->id_);
  Presence(c->id_, CHAT_PRESENCE_ONLINE);
}

void LoopbackChatHub::Detach(LoopbackChatClient* c) {
  // Removed before the presence notice, so a leaving client that watches itself is not sent its
  // own.
  std::erase(clients_, c);
  Presence(c->id_, CHAT_PRESENCE_OFFLINE);
}

LoopbackChatClient* LoopbackChatHub::Online(const std::string& id) const {
  for (auto* c : clients_)
    if (c->id_ == id) return c;
  return nullptr;
}

void LoopbackChatHub::Presence(const std::string& id, int status) {
  if (auto* c = Online(id)) c->status_ = status;
  for (auto* w : clients_)
    if (w->watching_.count(id)) w->Post([id, status](IChatListener& l) { l.OnPresence({{id, status}}); });
}

LoopbackChatClient::~LoopbackChatClient() {
  if (connected_) hub_.Detach(this);
}

bool LoopbackChatClient::Connect(const ChatSettings& settings) {
  // A refused ticket changes nothing: an existing connection stays up and no callback is queued.
  if (settings.ticket.empty() || !hub_.names_.count(settings.ticket)) return false;
  if (connected_) hub_.Detach(this);
  id_ = settings.ticket;
  connected_ = true;
  hub_.Attach(this);
  return true;
}

void LoopbackChatClient::Disconnect() {
  if (!connected_) return;
  connected_ = false;
  subscribed_ = false;
  watching_.clear();
  hub_.Detach(this);
  Post([](IChatListener& l) { l.OnChatDisconnected("disconnect requested", false); });
}

void LoopbackChatClient::Drop() {
  if (!connected_) return;
  connected_ = false;
  subscribed_ = false;
  watching_.clear();
  hub_.Detach(this);
  Post([](IChatListener& l) { l.OnChatDisconnected("link lost", true); });
}

void LoopbackChatClient::Service() {
  while (!queue_.empty()) {
    // Moved out and popped before the call, because a callback may post to this same queue; what
    // it posts also runs in this loop. With no listener set, the message is dropped.
    auto f = std::move(queue_.front());
    queue_.pop_front();
    if (listener_) f(*listener_);
  }
}

bool LoopbackChatClient::Subscribe(const std::string& channel) {
  if (!connected_ || channel != WORLD_CHANNEL) return false;
  subscribed_ = true;
  const size_t from = hub_.history_.size() > 50 ? hub_.history_.size() - 50 : 0;
  std::vector<ChatLine> recent(hub_.history_.begin() + static_cast<long>(from), hub_.history_.end());
  Post([recent](IChatListener& l) { l.OnChannelMessages(WORLD_CHANNEL, recent, true); });
  return true;
}

bool LoopbackChatClient::Publish(const std::string& channel, const std::string& text) {
  if (!connected_ || channel != WORLD_CHANNEL) return false;
  ChatLine line{id_, hub_.names_[id_] + "__nsl__" + text, hub_.now_};
  hub_.history_.push_back(line);
  for (auto* c : hub_.clients_)
    if (c->subscribed_) c->Post([line](IChatListener& l) { l.OnChannelMessages(WORLD_CHANNEL, {line}, false); });
  return true;
}

bool LoopbackChatClient::SendPrivate(const std::string& to, PrivateKind kind, const std::string& text, int64_t roomId) {
  if (!connected_) return false;
  const std::string entry = hub_.Entry(id_, to);
  // Entries have a direction, and the sender's own entry for the receiver is the one that counts.
  const bool allowed = kind == PrivateKind::Request ? entry == "sent" : entry == "accepted";
  if (!allowed) {
    // The refusal reaches the sender through its listener; the call itself still returns true.
    Post([](IChatListener& l) { l.OnChatError("not_friends", "that player is not a friend"); });
    return true;
  }
  const std::string name = hub_.names_[id_];
  ChatPrivate p{id_, name, kind, text, roomId, hub_.now_, false};
  // The caller's text is replaced here: Ann inviting to room 7 sends "Ann would like to play with
  // you_7".
  if (kind == PrivateKind::Invite) p.message = name + " would like to play with you_" + std::to_string(roomId);
  if (kind == PrivateKind::Request) p.message = name + " has sent you a friend request";
  if (kind == PrivateKind::Accepted) p.message = name + " is now your friend";
  if (auto* r = hub_.Online(to)) {
    r->Post([p](IChatListener& l) { l.OnPrivateMessage(p); });
  } else {
    p.kept = true;
    hub_.kept_[to].push_back(p);
  }
  return true;
}

bool LoopbackChatClient::SetPresence(int status) {
  if (!connected_) return false;
  presenceSet.push_back(status);
  hub_.Presence(id_, status);
  return true;
}

bool LoopbackChatClient::SubscribePresence(const std::vector<std::string>& ids) {
  if (!connected_) return false;
  std::vector<ChatPresence> now;
  for (const auto& id : ids) {
    if (hub_.Entry(id_, id).empty()) continue;  // only friends can be watched
    watching_.insert(id);
    const auto* c = hub_.Online(id);
    now.push_back({id, c ? c->status_ : CHAT_PRESENCE_OFFLINE});
  }
  Post([now](IChatListener& l) { l.OnPresence(now); });
  return true;
}

}  // namespace orv
