/*
 * Speaks the client side of the realtime protocol and keeps a local copy of the room: its players,
 * properties and master. Connecting runs from Opening through Authenticating to Ready, and
 * requests that expect an answer are remembered by number in pending_ until it comes. Service()
 * drives it all: it hands out completions, handles the link's events and acknowledges what was
 * received. After a lost link the room's name and the last sequence number stay, so that
 * ReconnectAndRejoin() can take the seat again. A redirect swaps the connection underneath and
 * repeats the join there.
 */
#include "host/net/WsRealtimeClient.h"

#include <algorithm>

#include "game/platform/Log.h"

namespace orv {

using rtwire::In;
using rtwire::Kind;
using rtwire::Out;

namespace {
// How long a left seat is kept: the service gives it up right after.
constexpr uint32_t LEAVE_KEEP_SEAT_MS = 2;
// The service's limits: a request over one closes the connection, so it is refused here.
constexpr size_t MAX_PAYLOAD_BYTES = 8192;
constexpr size_t MAX_NAME_BYTES = 64;  // room, call and property names
constexpr size_t MAX_TEXT_VALUE_BYTES = 1024;
constexpr size_t MAX_PROPERTIES = 32;

// The limits are inclusive: 32 properties and a 64-byte key pass, 33 or 65 do not. An empty set
// passes, and integer values are not checked.
bool WithinLimits(const RealtimeProperties& props) {
  if (props.size() > MAX_PROPERTIES) return false;
  for (const auto& [key, value] : props) {
    if (key.empty() || key.size() > MAX_NAME_BYTES) return false;
    if (const auto* text = std::get_if<std::string>(&value); text && text->size() > MAX_TEXT_VALUE_BYTES) return false;
  }
  return true;
}

// The service's answer codes that the game's codes name differently.
int GameCode(uint16_t code) {
  if (code == rtwire::CODE_SEAT_LOST) return REALTIME_ROOM_NOT_FOUND;
  return code;
}
}  // namespace

// Holds a callback until the next Service(), so the listener is not entered from inside the call
// that caused it.
void WsRealtimeClient::Later(std::function<void(IRealtimeListener&)> f) { later_.push_back(std::move(f)); }

// Numbers a request and records it before it is sent. The attempted values matter only for
// SetProperties, where a refusal hands them back to the game.
uint32_t WsRealtimeClient::Request(Kind kind, RealtimeProperties attempted) {
  const uint32_t req = ++nextReq_;
  pending_[req] = {kind, std::move(attempted)};
  return req;
}

void WsRealtimeClient::Service() {
  // Completions made by the calls since the last frame come first: they answer those calls.
  auto local = std::move(later_);
  // A moved-from container has unspecified contents. Emptying it here, before the callbacks run,
  // also lets them queue new completions, which wait for the next call.
  later_.clear();
  for (auto& f : local) Notify(f);
  for (LinkEvent& e : link_.Poll()) {
    // Checked for each event because handling one can change connection_: after a redirect, the
    // rest of the batch from the old connection, its Closed included, must not end the new one.
    if (e.connection != connection_ || state_ == State::Idle) continue;
    switch (e.type) {
      case LinkEvent::Opened:
        state_ = State::Authenticating;
        // The ticket goes out as soon as the link opens; requests have to wait for AuthOk, which
        // sets Ready.
        link_.Send(Out(Kind::Auth).Str(settings_.ticket).Str(settings_.appVersion).Take());
        break;
      case LinkEvent::Message:
        try {
          Handle(e.data);
        } catch (const rtwire::WireError& err) {
          Log().Error(std::string("realtime: a message from the service does not parse: ") + err.what());
          // The state is not reset here: the cut produces a Closed event, and OnClosed() does the
          // cleanup when that is polled.
          link_.Cut();
        }
        break;
      case LinkEvent::Closed: OnClosed(e.data); break;
    }
  }
  // One acknowledgement covers the whole batch: if 41, 42 and 43 arrived, only 43 is sent. Nothing
  // goes out when lastSeq_ has not moved.
  if (inRoom_ && state_ == State::Ready && lastSeq_ != ackedSeq_) {
    link_.Send(Out(Kind::Ack).U32(lastSeq_).Take());
    ackedSeq_ = lastSeq_;
  }
}

// Being in a room turns into a held seat. When a rejoin attempt itself fails to connect, inRoom_
// is already false and seatHeld_ keeps its value, so another attempt is possible. Pending requests
// are dropped without callbacks of their own; OnDisconnected stands for them.
void WsRealtimeClient::OnClosed(const std::string& cause) {
  state_ = State::Idle;
  connection_ = 0;
  if (inRoom_) seatHeld_ = true;
  inRoom_ = false;
  rejoining_ = false;
  redirect_.reset();
  pending_.clear();
  Notify([&](IRealtimeListener& l) { l.OnDisconnected(cause); });
}

// The pointer goes into players_ and is good only until that list is added to or erased from.
RoomPlayer* WsRealtimeClient::Find(int actor) {
  for (auto& p : players_)
    if (p.actor == actor) return &p;
  return nullptr;
}

void WsRealtimeClient::Handle(const std::string& bytes) {
  In in(bytes);
  const auto kind = static_cast<Kind>(in.U8());
  switch (kind) {
    case Kind::AuthOk: {
      playerId_ = in.Str();
      serverTimeBase_ = in.U32();
      // The local clock reading is stored along with the service's time; ServerTimeMs() adds what
      // has passed since.
      serverTimeAt_ = std::chrono::steady_clock::now();
      in.End();
      state_ = State::Ready;
      // Tested before rejoining_, since a redirected rejoin has both set and must go to the room
      // the redirect named.
      if (redirect_) {
        const uint32_t req = ++nextReq_;
        // Keeps the original kind even though a JoinRoom may be sent, so that a failure is
        // reported through the callback of the call the game made.
        pending_[req] = {redirect_->original, {}};
        if (redirect_->original == Kind::RejoinRoom)
          link_.Send(Out(Kind::RejoinRoom).U32(req).Str(redirect_->room).U32(lastSeq_).Take());
        else
          link_.Send(Out(Kind::JoinRoom).U32(req).Str(redirect_->room).Take());
        redirect_.reset();
      } else if (rejoining_) {
        const uint32_t req = ++nextReq_;
        pending_[req] = {Kind::RejoinRoom, {}};
        // lastSeq_ tells the service how far this client got before the link was lost.
        link_.Send(Out(Kind::RejoinRoom).U32(req).Str(room_).U32(lastSeq_).Take());
      } else {
        // Reached only by a plain Connect(); after a redirect or a rejoin the game hears of the
        // join's outcome instead.
        Notify([](IRealtimeListener& l) { l.OnConnectedToMaster(); });
      }
      return;
    }
    case Kind::Error: return OnError(in);
    case Kind::Joined: return OnJoined(in);
    case Kind::Left: {
      // A confirmed leave gives up the held seat too, so ReconnectAndRejoin() refuses from here
      // on.
      pending_.erase(in.U32());
      in.End();
      inRoom_ = false;
      seatHeld_ = false;
      room_.clear();
      players_.clear();
      Notify([](IRealtimeListener& l) { l.OnLeftRoom(); });
      return;
    }
    case Kind::Done: {
      pending_.erase(in.U32());
      in.U8();
      in.End();
      return;
    }
    case Kind::Event: {
      const uint32_t seq = in.U32();
      const int sender = in.U8();
      const uint8_t code = in.U8();
      const std::string payload = in.Str();
      in.End();
      // Events and property changes share one sequence: with lastSeq_ at 10, numbers 9 and 10 are
      // dropped and 11 is handled.
      if (seq <= lastSeq_) return;  // a replay of what was handled already
      lastSeq_ = seq;
      const std::vector<uint8_t> content(payload.begin(), payload.end());
      Notify([&](IRealtimeListener& l) { l.OnEvent(code, content, sender); });
      return;
    }
    case Kind::PropertiesChanged: {
      const uint32_t seq = in.U32();
      in.U8();
      const auto changes = in.Changes();
      in.End();
      if (seq <= lastSeq_) return;
      lastSeq_ = seq;
      // Collects only keys that were set. Removed keys vanish from props_ without being listed, so
      // the listener may get an empty set and has to look up what it cares about.
      RealtimeProperties changed;
      for (const auto& [key, value] : changes) {
        if (value) {
          props_[key] = *value;
          changed[key] = *value;
        } else {
          props_.erase(key);
        }
      }
      Notify([&](IRealtimeListener& l) { l.OnRoomPropertiesChanged(changed); });
      return;
    }
    case Kind::RpcCall: {
      const int sender = in.U8();
      const std::string name = in.Str();
      const std::string args = in.Str();
      in.End();
      std::vector<RpcArg> decoded;
      // Caught here so that one bad call is dropped; left to Service(), the same error would cut
      // the link.
      try {
        decoded = rtwire::DecodeRpcArgs(args);
      } catch (const rtwire::WireError& e) {
        Log().Error("realtime: call " + name + " has arguments that do not parse: " + e.what());
        return;
      }
      Notify([&](IRealtimeListener& l) { l.OnRpc(name, decoded, sender); });
      return;
    }
    case Kind::VoiceFrame: {
      const int sender = in.U8();
      // Voice has its own 16-bit number, which is passed on as it came and has no part in lastSeq_
      // or the acknowledgements.
      const uint16_t seq = in.U16();
      const std::string coded = in.Str();
      in.End();
      const std::vector<uint8_t> frame(coded.begin(), coded.end());
      Notify([&](IRealtimeListener& l) { l.OnVoice(sender, seq, frame); });
      return;
    }
    case Kind::PlayerEntered: {
      RoomPlayer p;
      p.actor = in.U8();
      p.userId = in.Str();
      in.U8();
      in.U8();
      in.End();
      // A known actor number is overwritten, so a player announced twice does not appear twice.
      if (RoomPlayer* known = Find(p.actor)) *known = p;
      else players_.push_back(p);
      Notify([&](IRealtimeListener& l) { l.OnPlayerEntered(p); });
      return;
    }
    case Kind::PlayerLeft: {
      const int actor = in.U8();
      const bool held = in.U8() != 0;
      in.U8();
      in.U8();
      in.End();
      RoomPlayer p;
      // Copied before the entry may be erased, so the listener still gets the user id. An unknown
      // actor is reported with just its number.
      if (RoomPlayer* known = Find(actor)) p = *known;
      p.actor = actor;
      p.inactive = held;
      // A held seat stays in the list as inactive, where PlayerRejoined can find it again;
      // otherwise the entry goes.
      if (held) {
        if (RoomPlayer* known = Find(actor)) known->inactive = true;
      } else {
        std::erase_if(players_, [actor](const RoomPlayer& r) { return r.actor == actor; });
      }
      Notify([&](IRealtimeListener& l) { l.OnPlayerLeft(p); });
      return;
    }
    case Kind::PlayerRejoined: {
      const int actor = in.U8();
      in.U8();
      in.U8();
      in.End();
      RoomPlayer p;
      p.actor = actor;
      // An actor missing from the list is reported but not added to it.
      if (RoomPlayer* known = Find(actor)) {
        known->inactive = false;
        p = *known;
      }
      Notify([&](IRealtimeListener& l) { l.OnPlayerRejoined(p); });
      return;
    }
    case Kind::MasterChanged:
      // The listener is not called for this; the game sees the change through IsMasterClient().
      master_ = in.U8();
      in.End();
      return;
    case Kind::Time: {
      in.U32();
      serverTimeBase_ = in.U32();
      serverTimeAt_ = std::chrono::steady_clock::now();
      in.End();
      return;
    }
    case Kind::RoomList: return;  // the game does not list rooms
    case Kind::Redirect: return OnRedirect(in);
    // Service() catches this and cuts the link, so an unknown kind ends the connection.
    default: throw rtwire::WireError("unknown message kind " + std::to_string(static_cast<int>(kind)));
  }
}

// Moves the session to another address. The request is dropped from pending_ here and sent again
// under a new number once the new connection has signed in.
void WsRealtimeClient::OnRedirect(In& in) {
  const uint32_t req = in.U32();
  const auto kind = static_cast<Kind>(in.U8());
  const std::string address = in.Str();
  const std::string room = in.Str();
  in.End();
  auto it = pending_.find(req);
  // A redirect for a request that is no longer pending is ignored, and the connection stays where
  // it is.
  if (it == pending_.end()) return;
  pending_.erase(it);
  // The room's node serves the rest of this session: a later rejoin goes there directly.
  settings_.address = address;
  redirect_ = Redirected{kind, room};
  ++redirects_;
  // Opening cuts the old connection. Its Closed event carries the old number, so the game does not
  // see a disconnect.
  connection_ = Open();
  if (connection_ == 0) {
    Log().Error("realtime: sent to an address that is not ws://HOST:PORT: " + address);
    redirect_.reset();
    // Called directly because with connection_ at 0 Service() lets no link event through to do it.
    OnClosed("redirected to a bad address");
    return;
  }
  state_ = State::Opening;
}

// The answer is a full snapshot, so players and properties are replaced rather than merged, for
// first joins and rejoins alike.
void WsRealtimeClient::OnJoined(In& in) {
  pending_.erase(in.U32());
  const auto how = static_cast<rtwire::Admission>(in.U8());
  room_ = in.Str();
  actor_ = in.U8();
  master_ = in.U8();
  in.U8();  // seats
  in.U8();  // visible
  playerTtlMs_ = static_cast<int>(in.U32());
  in.U32();
  const uint32_t seq = in.U32();
  serverTimeBase_ = in.U32();
  serverTimeAt_ = std::chrono::steady_clock::now();
  const size_t n = in.U8();
  players_.clear();
  for (size_t i = 0; i < n; ++i) {
    RoomPlayer p;
    p.actor = in.U8();
    p.userId = in.Str();
    // The byte is 0 for an inactive player, the reverse of the held flag in PlayerLeft.
    p.inactive = in.U8() == 0;
    players_.push_back(p);
  }
  props_.clear();
  for (auto& [key, value] : in.Changes())
    if (value) props_[key] = *value;
  in.End();
  inRoom_ = true;
  seatHeld_ = false;
  rejoining_ = false;
  // Counting starts from the snapshot's number; setting both means no acknowledgement is sent
  // until something newer arrives.
  lastSeq_ = ackedSeq_ = seq;
  if (how == rtwire::Admission::Rejoined) ++rejoins_;
  // The creator gets OnCreatedRoom first and then OnJoinedRoom; other admissions get only the
  // second.
  if (how == rtwire::Admission::Created) Notify([](IRealtimeListener& l) { l.OnCreatedRoom(); });
  Notify([](IRealtimeListener& l) { l.OnJoinedRoom(); });
}

void WsRealtimeClient::OnError(In& in) {
  const uint32_t req = in.U32();
  const auto kind = static_cast<Kind>(in.U8());
  const uint16_t code = in.U16();
  const std::string message = in.Str();
  in.End();
  // If the request is not pending, the kind named in the message chooses the callback.
  Pending p{kind, {}};
  if (auto it = pending_.find(req); it != pending_.end()) {
    p = it->second;
    pending_.erase(it);
  }
  int c = GameCode(code);
  // A search sent on to a room that filled meanwhile found nothing: the game creates a room.
  if (p.kind == Kind::JoinRandom && kind == Kind::JoinRoom) c = REALTIME_NO_RANDOM_MATCH;
  switch (p.kind) {
    case Kind::JoinRandom: Notify([&](IRealtimeListener& l) { l.OnJoinRandomFailed(c, message); }); return;
    case Kind::JoinRoom: Notify([&](IRealtimeListener& l) { l.OnJoinRoomFailed(c, message); }); return;
    case Kind::CreateRoom: Notify([&](IRealtimeListener& l) { l.OnCreateRoomFailed(c, message); }); return;
    // The seat is gone: clearing these makes a further ReconnectAndRejoin() return false instead
    // of asking again.
    case Kind::RejoinRoom:
      rejoining_ = false;
      seatHeld_ = false;
      room_.clear();
      Notify([&](IRealtimeListener& l) { l.OnJoinRoomFailed(c, message); });
      return;
    case Kind::SetProperties:
      // Only a conflict hands the attempted values back to the game; other refused property
      // changes end in the log line below.
      if (code == rtwire::CODE_PROPERTIES_CONFLICT) {
        Notify([&](IRealtimeListener& l) { l.OnRoomPropertiesRefused(p.attempted); });
        return;
      }
      break;
    default: break;
  }
  Log().Error("realtime: the service refused a request (" + std::to_string(code) + "): " + message);
}

uint64_t WsRealtimeClient::Open() {
  const uint64_t id = link_.Open(settings_.address);
  // With the network marked down the attempt is started and cut at once, so the failure arrives as
  // a Closed event, as a real outage would. A 0 is left alone because no new connection was
  // started.
  if (id != 0 && networkDown_) link_.Cut();
  return id;
}

// Works only from Idle. A new session forgets the held seat, and taking the settings afresh undoes
// an address left by an earlier redirect.
bool WsRealtimeClient::Connect(const RealtimeSettings& settings) {
  if (state_ != State::Idle) return false;
  settings_ = settings;
  connection_ = Open();
  if (connection_ == 0) {
    Log().Error("realtime: the address " + settings.address + " is not a ws://HOST:PORT address");
    return false;
  }
  state_ = State::Opening;
  rejoining_ = false;
  redirect_.reset();
  seatHeld_ = false;
  room_.clear();
  return true;
}

void WsRealtimeClient::Disconnect() {
  const bool was = state_ != State::Idle;
  // Sent before Close(), which writes what is queued before its handshake, so the service gets the
  // leave first. The number is not recorded, as the answer is not awaited.
  if (inRoom_ && state_ == State::Ready) link_.Send(Out(Kind::LeaveRoom).U32(++nextReq_).U32(LEAVE_KEEP_SEAT_MS).Take());
  if (was) link_.Close();
  state_ = State::Idle;
  connection_ = 0;
  inRoom_ = false;
  seatHeld_ = false;
  rejoining_ = false;
  redirect_.reset();
  room_.clear();
  players_.clear();
  pending_.clear();
  // The link's own Closed event no longer matches connection_, so this is the one report of the
  // disconnect. When the client was idle already, the seat is still given up but no callback
  // follows.
  if (was) Later([](IRealtimeListener& l) { l.OnDisconnected("disconnect requested"); });
}

// Needs the seat kept by OnClosed(). True means an attempt has begun; its outcome comes as
// OnJoinedRoom, OnJoinRoomFailed or OnDisconnected.
bool WsRealtimeClient::ReconnectAndRejoin() {
  if (state_ != State::Idle || !seatHeld_ || room_.empty()) return false;
  connection_ = Open();
  if (connection_ == 0) return false;
  state_ = State::Opening;
  rejoining_ = true;
  return true;
}

// False means nothing was sent and no callback will follow; the same holds for the other room
// requests below.
bool WsRealtimeClient::JoinRandomRoom(const RealtimeProperties& expected) {
  if (!IsConnected() || inRoom_ || !WithinLimits(expected)) return false;
  const uint32_t req = Request(Kind::JoinRandom);
  link_.Send(Out(Kind::JoinRandom).U32(req).Props(expected).Take());
  return true;
}

bool WsRealtimeClient::JoinRoom(const std::string& name) {
  if (!IsConnected() || inRoom_ || name.empty() || name.size() > MAX_NAME_BYTES) return false;
  const uint32_t req = Request(Kind::JoinRoom);
  link_.Send(Out(Kind::JoinRoom).U32(req).Str(name).Take());
  return true;
}

bool WsRealtimeClient::CreateRoom(const std::string& name, const RoomOptions& options) {
  // Unlike in JoinRoom(), an empty name is let through to the service.
  if (!IsConnected() || inRoom_ || name.size() > MAX_NAME_BYTES || !WithinLimits(options.customProperties)) return false;
  for (const auto& key : options.propertiesListedInLobby)
    if (key.empty() || key.size() > MAX_NAME_BYTES) return false;
  const uint32_t req = Request(Kind::CreateRoom);
  Out out(Kind::CreateRoom);
  // Clamped to fit the byte: 300 players go out as 255, where a bare cast would give 44.
  out.U32(req).Str(name).U8(static_cast<uint8_t>(std::clamp(options.maxPlayers, 0, 255)));
  // Negative times become 0; cast directly, -1 would turn into 4294967295 ms.
  out.U32(static_cast<uint32_t>(std::max(options.playerTtlMs, 0))).U32(static_cast<uint32_t>(std::max(options.emptyRoomTtlMs, 0)));
  out.U8(options.isVisible ? 1 : 0).Props(options.customProperties);
  // The count and the loop below stop at the same 255, so the count matches the names that follow.
  out.U8(static_cast<uint8_t>(std::min<size_t>(options.propertiesListedInLobby.size(), 255)));
  for (size_t i = 0; i < options.propertiesListedInLobby.size() && i < 255; ++i) out.Str(options.propertiesListedInLobby[i]);
  link_.Send(out.Take());
  return true;
}

// The client stays in the room until the service answers with Left, which clears the state and
// calls OnLeftRoom.
bool WsRealtimeClient::LeaveRoom() {
  if (!InRoom()) return false;
  const uint32_t req = Request(Kind::LeaveRoom);
  link_.Send(Out(Kind::LeaveRoom).U32(req).U32(LEAVE_KEEP_SEAT_MS).Take());
  return true;
}

bool WsRealtimeClient::SetPlayerTtl(int ms) {
  // The service has no message to change a room's time-to-live after its creation; a leave
  // names how long its seat is kept, and the game's leaves give the seat up anyway.
  if (!InRoom()) return false;
  playerTtlMs_ = ms;
  return true;
}

bool WsRealtimeClient::SetRoomVisible(bool visible) {
  if (!InRoom()) return false;
  const uint32_t req = Request(Kind::SetVisible);
  link_.Send(Out(Kind::SetVisible).U32(req).U8(visible ? 1 : 0).Take());
  return true;
}

bool WsRealtimeClient::IsMasterClient() const {
  // The service names the master (Joined, MasterChanged), so both seats always agree on it.
  return InRoom() && master_ == actor_;
}

bool WsRealtimeClient::RaiseEvent(uint8_t code, const std::vector<uint8_t>& original) {
  if (!InRoom()) return false;
  // A copy, because beforeSend may change the content. The size is checked after the hook, so the
  // limit applies to what is really sent.
  std::vector<uint8_t> content = original;
  if (beforeSend) beforeSend(code, content);
  if (content.size() > MAX_PAYLOAD_BYTES) return false;
  link_.Send(Out(Kind::RaiseEvent)
                 .U8(code)
                 .U8(static_cast<uint8_t>(rtwire::Cache::None))
                 .Str(std::string_view(reinterpret_cast<const char*>(content.data()), content.size()))
                 .Take());
  return true;
}

bool WsRealtimeClient::RemoveCachedEvents(uint8_t code) {
  if (!InRoom()) return false;
  link_.Send(Out(Kind::RaiseEvent).U8(code).U8(static_cast<uint8_t>(rtwire::Cache::Remove)).Str("").Take());
  return true;
}

bool WsRealtimeClient::Rpc(const std::string& name, const std::vector<RpcArg>& args) {
  if (!InRoom() || name.empty() || name.size() > MAX_NAME_BYTES) return false;
  std::string encoded = rtwire::EncodeRpcArgs(args);
  if (encoded.size() > MAX_PAYLOAD_BYTES) return false;
  link_.Send(Out(Kind::Rpc).Str(name).Str(encoded).Take());
  return true;
}

bool WsRealtimeClient::SendVoice(uint16_t seq, const std::vector<uint8_t>& frame) {
  if (!InRoom() || frame.empty() || frame.size() > MAX_VOICE_FRAME_BYTES) return false;
  link_.Send(Out(Kind::Voice).U16(seq).Str(std::string(frame.begin(), frame.end())).Take());
  return true;
}

std::optional<RealtimeValue> WsRealtimeClient::RoomProperty(const std::string& key) const {
  const auto it = props_.find(key);
  // props_ can outlast the room, for instance after a lost link, so being in the room is checked
  // as well.
  if (!InRoom() || it == props_.end()) return std::nullopt;
  return it->second;
}

bool WsRealtimeClient::SetRoomProperties(const RealtimeProperties& values, const RealtimeProperties& expected) {
  if (!InRoom() || !WithinLimits(values) || !WithinLimits(expected)) return false;
  // An unconditional change shows locally at once. With expected values the service may refuse it,
  // so props_ waits for PropertiesChanged, and a conflict comes back as OnRoomPropertiesRefused.
  if (expected.empty())
    for (const auto& [k, v] : values) props_[k] = v;
  const uint32_t req = Request(Kind::SetProperties, values);
  link_.Send(Out(Kind::SetProperties).U32(req).Props(values).Props(expected).Take());
  return true;
}

// The steady clock keeps this free of system clock changes. The unsigned sum wraps at 2^32: a base
// of 4294967000 and 500 ms elapsed give 204, so compare times by their difference.
uint32_t WsRealtimeClient::ServerTimeMs() const {
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - serverTimeAt_);
  return serverTimeBase_ + static_cast<uint32_t>(elapsed.count());
}

}  // namespace orv
