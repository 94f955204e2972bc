/*
 * Runs rooms, seats and message delivery for several clients against one shared hub. A client's
 * request changes the hub's rooms at once, but its outcome and what the other seats hear wait in
 * inboxes until each client's Service. A seat whose link drops stays in the room and collects
 * messages, and ReconnectAndRejoin hands them to the returning client. Time moves only through
 * SetTimeMs and AdvanceMs, which are also what removes overdue seats and empty rooms. Connecting
 * comes before joining or creating a room, and room calls fail outside one.
 */
#include "host/headless/LoopbackRealtime.h"

#include <algorithm>

namespace orv {

LoopbackRealtimeHub::~LoopbackRealtimeHub() = default;

std::unique_ptr<LoopbackRealtimeClient> LoopbackRealtimeHub::NewClient() {
  auto client = std::make_unique<LoopbackRealtimeClient>(*this);
  // The hub keeps a plain pointer while the caller owns the client; the client's destructor takes
  // the pointer out again.
  clients_.push_back(client.get());
  return client;
}

void LoopbackRealtimeHub::SetTimeMs(uint32_t ms) {
  nowMs_ = ms;
  Expire();
}

void LoopbackRealtimeHub::AdvanceMs(uint32_t ms) {
  nowMs_ += ms;
  Expire();
}

int LoopbackRealtimeHub::CacheRemovals(const std::string& room) const {
  const auto it = rooms_.find(room);
  return it == rooms_.end() ? 0 : it->second.cacheRemovals;
}

LoopbackRealtimeHub::Room* LoopbackRealtimeHub::FindRoom(const std::string& name) {
  const auto it = rooms_.find(name);
  // The pointer stays good while other rooms come and go, since map nodes do not move. A Seat
  // pointer is weaker: adding or removing a seat in the room can invalidate it.
  return it == rooms_.end() ? nullptr : &it->second;
}

LoopbackRealtimeHub::Seat* LoopbackRealtimeHub::FindSeat(Room& room, int actor) {
  for (Seat& s : room.seats)
    if (s.player.actor == actor) return &s;
  return nullptr;
}

void LoopbackRealtimeHub::DeliverToSeat(Seat& seat, std::function<void(LoopbackRealtimeClient&)> message) {
  if (!seat.player.inactive && seat.client) {
    seat.client->QueueRoom(std::move(message));
    return;
  }
  // Kept for the seat; replayed in order to the client that takes the seat back.
  seat.held.push_back(std::move(message));
}

void LoopbackRealtimeHub::NotifySeat(Seat& seat, std::function<void(LoopbackRealtimeClient&)> notice) {
  // Seat notices go to connected seats only, as the service sends them: a seat that is away
  // learns who is there from the seat list when it rejoins.
  if (!seat.player.inactive && seat.client) seat.client->QueueRoom(std::move(notice));
}

void LoopbackRealtimeHub::AddSeat(Room& room, LoopbackRealtimeClient& client, bool created) {
  Seat seat;
  // Actor numbers only go up within a room, so a number is not given to a second player after its
  // seat is removed.
  seat.player = {room.nextActor++, client.settings_.playerId, false};
  seat.client = &client;
  // Copied because the seat is moved into the room below, and the queued notices run later.
  const RoomPlayer entered = seat.player;
  // The others are told before the new seat is added, so the newcomer gets no notice about itself.
  for (Seat& other : room.seats)
    NotifySeat(other, [entered](LoopbackRealtimeClient& c) {
      if (c.listener_) c.listener_->OnPlayerEntered(entered);
    });
  room.seats.push_back(std::move(seat));
  client.room_ = room.name;
  client.actor_ = entered.actor;
  client.lastRoom_ = room.name;
  client.lastActor_ = entered.actor;
  // The client starts from a copy of the room's properties; later changes reach this copy through
  // its inbox.
  client.view_ = room.properties;
  if (created) client.Queue([](IRealtimeListener& l) { l.OnCreatedRoom(); });
  client.Queue([](IRealtimeListener& l) { l.OnJoinedRoom(); });
}

void LoopbackRealtimeHub::RemoveSeat(Room& room, int actor) {
  const auto it = std::find_if(room.seats.begin(), room.seats.end(), [actor](const Seat& s) { return s.player.actor == actor; });
  if (it == room.seats.end()) return;
  RoomPlayer left = it->player;
  // Cleared so that listeners can tell a final leave from a drop, where the same callback carries
  // inactive as true. A held seat that runs out therefore gives the others both notices, one after
  // the other.
  left.inactive = false;
  room.seats.erase(it);
  // Starts the empty-room countdown. The room itself stays until Expire runs, even with a
  // time-to-live of 0.
  if (room.seats.empty()) room.emptySinceMs = nowMs_;
  for (Seat& other : room.seats)
    NotifySeat(other, [left](LoopbackRealtimeClient& c) {
      if (c.listener_) c.listener_->OnPlayerLeft(left);
    });
}

void LoopbackRealtimeHub::Expire() {
  for (auto it = rooms_.begin(); it != rooms_.end();) {
    Room& room = it->second;
    // Collected first, because RemoveSeat erases from the list this loop walks. Unsigned
    // subtraction keeps the elapsed time right across the clock's wrap: dropped at 4294967290 and
    // now at 10 gives 16 ms. A negative time-to-live counts as 0.
    std::vector<int> expired;
    for (const Seat& s : room.seats)
      if (s.player.inactive && nowMs_ - s.droppedAtMs >= static_cast<uint32_t>(std::max(room.options.playerTtlMs, 0)))
        expired.push_back(s.player.actor);
    for (int actor : expired) RemoveSeat(room, actor);
    // A room emptied just above has been empty for 0 ms, so it goes in this same pass only when
    // its empty time-to-live is 0 or less.
    const bool gone = room.seats.empty() &&
                      nowMs_ - room.emptySinceMs >= static_cast<uint32_t>(std::max(room.options.emptyRoomTtlMs, 0));
    it = gone ? rooms_.erase(it) : std::next(it);
  }
}

void LoopbackRealtimeHub::DropLink(LoopbackRealtimeClient& client, bool discardUndelivered) {
  client.linked_ = false;
  if (!client.connected_) return;
  client.connected_ = false;
  // Room messages are saved before the inbox is cleared. Other entries, such as join results,
  // belong to the lost connection and are dropped.
  std::deque<std::function<void(LoopbackRealtimeClient&)>> undelivered;
  for (auto& e : client.inbox_)
    if (e.roomMessage && !discardUndelivered) undelivered.push_back(std::move(e.run));
  client.inbox_.clear();
  if (Room* room = FindRoom(client.room_)) {
    if (Seat* seat = FindSeat(*room, client.actor_)) {
      seat->player.inactive = true;
      seat->droppedAtMs = nowMs_;
      seat->client = nullptr;
      // What had reached the service for the client but not the client is kept for the seat.
      for (auto& run : undelivered) seat->held.push_back(std::move(run));
      const RoomPlayer left = seat->player;
      for (Seat& other : room->seats)
        if (other.player.actor != left.actor)
          NotifySeat(other, [left](LoopbackRealtimeClient& c) {
            if (c.listener_) c.listener_->OnPlayerLeft(left);
          });
    }
    // A room whose last connected seat drops may be kept only by its held seats.
    if (room->options.playerTtlMs <= 0) RemoveSeat(*room, client.actor_);
  }
  // lastRoom_ and lastActor_ are left alone, as ReconnectAndRejoin finds the seat by them. The
  // disconnect notice is queued after the clearing above, or it would be lost with it.
  client.room_.clear();
  client.Queue([](IRealtimeListener& l) { l.OnDisconnected("link lost"); });
}

void LoopbackRealtimeHub::RestoreLink(LoopbackRealtimeClient& client) { client.linked_ = true; }

// ---- client ----

LoopbackRealtimeClient::~LoopbackRealtimeClient() {
  if (connected_) {
    if (auto* room = hub_.FindRoom(room_)) hub_.RemoveSeat(*room, actor_);
  }
  // Pointers to this client are taken out of the hub's list and of the seats, so that later
  // deliveries do not reach a destroyed object.
  std::erase(hub_.clients_, this);
  for (auto& [name, room] : hub_.rooms_)
    for (auto& seat : room.seats)
      if (seat.client == this) seat.client = nullptr;
}

void LoopbackRealtimeClient::Queue(std::function<void(IRealtimeListener&)> call, bool roomMessage) {
  // The listener is looked up at delivery, not when the call is queued. With none set, the call is
  // dropped.
  inbox_.push_back({roomMessage, [c = std::move(call)](LoopbackRealtimeClient& self) {
                      if (self.listener_) c(*self.listener_);
                    }});
}

void LoopbackRealtimeClient::QueueRoom(std::function<void(LoopbackRealtimeClient&)> message) {
  // Stored without a listener check, because a message may also update the client itself, as
  // property changes do with view_.
  inbox_.push_back({true, std::move(message)});
}

void LoopbackRealtimeClient::Service() {
  // Only what is queued now: what a callback sends is delivered at the next Service.
  size_t n = inbox_.size();
  while (n-- > 0 && !inbox_.empty()) {
    // Taken out before it runs, because the callback may add to the inbox or clear it by
    // disconnecting. That is also why the loop tests for an empty inbox besides counting.
    auto run = std::move(inbox_.front().run);
    inbox_.pop_front();
    run(*this);
  }
}

bool LoopbackRealtimeClient::Connect(const RealtimeSettings& settings) {
  settings_ = settings;
  // An unreachable service still returns true; the failure arrives as a disconnect notice at
  // Service.
  if (!linked_) {
    Queue([](IRealtimeListener& l) { l.OnDisconnected("service unreachable"); });
    return true;
  }
  connected_ = true;
  Queue([](IRealtimeListener& l) { l.OnConnectedToMaster(); });
  return true;
}

void LoopbackRealtimeClient::Disconnect() {
  if (auto* room = hub_.FindRoom(room_)) hub_.RemoveSeat(*room, actor_);
  room_.clear();
  // Forgetting the last room rules out a rejoin, which fits the seat having been given up rather
  // than held.
  lastRoom_.clear();
  const bool was = connected_;
  connected_ = false;
  inbox_.clear();
  if (was) Queue([](IRealtimeListener& l) { l.OnDisconnected("disconnect requested"); });
}

bool LoopbackRealtimeClient::ReconnectAndRejoin() {
  if (connected_ || lastRoom_.empty()) return false;
  if (!linked_) {
    Queue([](IRealtimeListener& l) { l.OnDisconnected("reconnect failed: service unreachable"); });
    return true;
  }
  connected_ = true;
  auto* room = hub_.FindRoom(lastRoom_);
  auto* seat = room ? hub_.FindSeat(*room, lastActor_) : nullptr;
  // With the seat expired or the room gone, the client is connected but in no room, so it can
  // still join or create one.
  if (!seat) {
    Queue([](IRealtimeListener& l) { l.OnJoinRoomFailed(REALTIME_ROOM_NOT_FOUND, "seat no longer held"); });
    return true;
  }
  seat->player.inactive = false;
  seat->client = this;
  room_ = room->name;
  actor_ = lastActor_;
  // The copy already holds the newest values. Held property changes then replay over it in order
  // and end on those same values.
  view_ = room->properties;
  Queue([](IRealtimeListener& l) { l.OnJoinedRoom(); });
  // What was sent to the seat meanwhile, in order, after the join.
  auto held = std::move(seat->held);
  seat->held.clear();
  for (auto& run : held) inbox_.push_back({true, std::move(run)});
  const RoomPlayer back = seat->player;
  for (auto& other : room->seats)
    if (other.player.actor != back.actor)
      hub_.NotifySeat(other, [back](LoopbackRealtimeClient& c) {
        if (c.listener_) c.listener_->OnPlayerRejoined(back);
      });
  return true;
}

bool LoopbackRealtimeClient::JoinRandomRoom(const RealtimeProperties& expected) {
  if (!connected_ || !room_.empty()) return false;
  for (auto& entry : hub_.rooms_) {
    auto& room = entry.second;
    // Held seats count towards maxPlayers: a room for 2 with one player away is still full. An
    // empty room awaiting expiry is passed over here, though JoinRoom can enter it by name.
    if (!room.options.isVisible || static_cast<int>(room.seats.size()) >= room.options.maxPlayers || room.seats.empty())
      continue;
    // Each expected property must be listed for the lobby as well as equal, so an unlisted one
    // prevents a match. With nothing expected, the first open room in name order is taken.
    const bool matches = std::all_of(expected.begin(), expected.end(), [&room](const auto& kv) {
      const auto& listed = room.options.propertiesListedInLobby;
      const auto it = room.properties.find(kv.first);
      return std::find(listed.begin(), listed.end(), kv.first) != listed.end() && it != room.properties.end() &&
             it->second == kv.second;
    });
    if (!matches) continue;
    hub_.AddSeat(room, *this, false);
    return true;
  }
  Queue([](IRealtimeListener& l) { l.OnJoinRandomFailed(REALTIME_NO_RANDOM_MATCH, "no match found"); });
  return true;
}

bool LoopbackRealtimeClient::JoinRoom(const std::string& name) {
  if (!connected_ || !room_.empty()) return false;
  auto* room = hub_.FindRoom(name);
  if (!room) {
    Queue([](IRealtimeListener& l) { l.OnJoinRoomFailed(REALTIME_ROOM_NOT_FOUND, "game does not exist"); });
  } else if (static_cast<int>(room->seats.size()) >= room->options.maxPlayers) {
    Queue([](IRealtimeListener& l) { l.OnJoinRoomFailed(REALTIME_ROOM_FULL, "game full"); });
  } else {
    hub_.AddSeat(*room, *this, false);
  }
  return true;
}

bool LoopbackRealtimeClient::CreateRoom(const std::string& name, const RoomOptions& options) {
  if (!connected_ || !room_.empty()) return false;
  // A room name is never empty, so looking up the empty room_ of a client outside a room finds
  // nothing.
  const std::string roomName = name.empty() ? "room-" + std::to_string(++hub_.roomCounter_) : name;
  if (hub_.FindRoom(roomName)) {
    Queue([](IRealtimeListener& l) { l.OnCreateRoomFailed(REALTIME_ROOM_EXISTS, "game id already exists"); });
    return true;
  }
  auto& room = hub_.rooms_[roomName];
  room.name = roomName;
  room.options = options;
  room.properties = options.customProperties;
  hub_.AddSeat(room, *this, true);
  return true;
}

bool LoopbackRealtimeClient::LeaveRoom() {
  auto* room = hub_.FindRoom(room_);
  if (!connected_ || !room) return false;
  hub_.RemoveSeat(*room, actor_);
  room_.clear();
  lastRoom_.clear();
  Queue([](IRealtimeListener& l) { l.OnLeftRoom(); });
  return true;
}

bool LoopbackRealtimeClient::SetPlayerTtl(int ms) {
  auto* room = hub_.FindRoom(room_);
  if (!connected_ || !room) return false;
  // Read when a link drops and when the clock moves, so the new value also applies to seats
  // already being held.
  room->options.playerTtlMs = ms;
  return true;
}

bool LoopbackRealtimeClient::SetRoomVisible(bool visible) {
  auto* room = hub_.FindRoom(room_);
  if (!connected_ || !room) return false;
  room->options.isVisible = visible;
  return true;
}

int LoopbackRealtimeClient::PlayerCount() const {
  auto* room = hub_.FindRoom(room_);
  return InRoom() && room ? static_cast<int>(room->seats.size()) : 0;
}

std::vector<RoomPlayer> LoopbackRealtimeClient::Players() const {
  std::vector<RoomPlayer> out;
  if (auto* room = hub_.FindRoom(room_); InRoom() && room)
    for (const auto& s : room->seats) out.push_back(s.player);
  return out;
}

bool LoopbackRealtimeClient::IsMasterClient() const {
  auto* room = hub_.FindRoom(room_);
  if (!InRoom() || !room) return false;
  // Seats stay in actor order, so the master is the lowest active actor. With seats 1, 2 and 3,
  // actor 2 takes over while 1 is away, and 1 is master again once it rejoins.
  for (const auto& s : room->seats)
    if (!s.player.inactive) return s.player.actor == actor_;
  return false;
}

bool LoopbackRealtimeClient::RaiseEvent(uint8_t code, const std::vector<uint8_t>& content) {
  auto* room = hub_.FindRoom(room_);
  if (!InRoom() || !room) return false;
  ++eventsSent_;
  const int sender = actor_;
  // The sender gets no copy of its own event. A seat that is away has the event held for its
  // return.
  for (auto& seat : room->seats)
    if (seat.player.actor != sender)
      hub_.DeliverToSeat(seat, [code, content, sender](LoopbackRealtimeClient& c) {
        if (c.listener_) c.listener_->OnEvent(code, content, sender);
      });
  return true;
}

bool LoopbackRealtimeClient::RemoveCachedEvents(uint8_t) {
  auto* room = hub_.FindRoom(room_);
  if (!InRoom() || !room) return false;
  ++room->cacheRemovals;
  return true;
}

bool LoopbackRealtimeClient::Rpc(const std::string& name, const std::vector<RpcArg>& args) {
  auto* room = hub_.FindRoom(room_);
  if (!InRoom() || !room) return false;
  const int sender = actor_;
  // Unlike an event, a call is not held for a seat that is already away. One waiting in an inbox
  // when the link drops is a room message, though, and can move to the seat.
  for (auto& seat : room->seats)
    if (seat.player.actor != sender && !seat.player.inactive && seat.client)
      seat.client->QueueRoom([name, args, sender](LoopbackRealtimeClient& c) {
        if (c.listener_) c.listener_->OnRpc(name, args, sender);
      });
  return true;
}

bool LoopbackRealtimeClient::SendVoice(uint16_t seq, const std::vector<uint8_t>& frame) {
  auto* room = hub_.FindRoom(room_);
  // An empty or oversized frame is refused before anything is queued.
  if (!InRoom() || !room || frame.empty() || frame.size() > MAX_VOICE_FRAME_BYTES) return false;
  const int sender = actor_;
  for (auto& seat : room->seats)
    if (seat.player.actor != sender && !seat.player.inactive && seat.client)
      seat.client->QueueRoom([seq, frame, sender](LoopbackRealtimeClient& c) {
        if (c.listener_) c.listener_->OnVoice(sender, seq, frame);
      });
  return true;
}

std::optional<RealtimeValue> LoopbackRealtimeClient::RoomProperty(const std::string& key) const {
  if (!InRoom()) return std::nullopt;
  // Reads the client's own copy, so another client's change shows only after Service has delivered
  // it.
  const auto it = view_.find(key);
  if (it == view_.end()) return std::nullopt;
  return it->second;
}

bool LoopbackRealtimeClient::SetRoomProperties(const RealtimeProperties& values, const RealtimeProperties& expected) {
  auto* room = hub_.FindRoom(room_);
  if (!InRoom() || !room) return false;
  // The comparison uses the room's current values, not the caller's copy, and all keys are checked
  // before anything is written. Expecting 3 where the room holds 4, or where the key is missing,
  // refuses the whole set; the call still returns true and the listener is told.
  for (const auto& [key, value] : expected) {
    const auto it = room->properties.find(key);
    if (it == room->properties.end() || it->second != value) {
      Queue([values](IRealtimeListener& l) { l.OnRoomPropertiesRefused(values); }, true);
      return true;
    }
  }
  for (const auto& [key, value] : values) room->properties[key] = value;
  // An unconditional set shows in the caller's copy at once. A conditional one shows when its
  // change message is serviced, as it does for the others.
  if (expected.empty())
    for (const auto& [key, value] : values) view_[key] = value;
  // The caller's seat is included, so its listener also hears of its own change.
  for (auto& seat : room->seats)
    hub_.DeliverToSeat(seat, [values](LoopbackRealtimeClient& c) {
      for (const auto& [key, value] : values) c.view_[key] = value;
      if (c.listener_) c.listener_->OnRoomPropertiesChanged(values);
    });
  return true;
}

}  // namespace orv
