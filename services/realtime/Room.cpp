/*
 * Keeps the state of one room: its seats, properties, cached events and the numbered messages each
 * seat has yet to acknowledge. Events and property changes pass through deliver(), which logs them
 * before sending, so rejoin() can replay what a player missed; calls, voice and presence notices
 * pass through toOthers() and reach active seats only. A lost connection goes from dropped() to
 * hold(), which keeps the seat until a rejoin or a timer, and giveUp() then removes it and arms
 * the empty-room timer after the last one. There are no locks, so the methods that touch this
 * state depend on running on the strand.
 */
#include "realtime/Room.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "realtime/MatchBook.h"

namespace orv::realtime {

namespace net = boost::asio;

namespace {
// When the cache is full, raise() evicts the oldest entry: the 65th event pushes out the first.
constexpr std::size_t kMaxCachedEvents = 64;
}

Room::Room(net::io_context& io, std::string name, RoomOptions options, Directory& directory,
           const RealtimeOptions& config, std::function<std::uint32_t()> serverTime,
           std::shared_ptr<MatchBook> matches)
    : strand_(net::make_strand(io)),
      name_(std::move(name)),
      options_(std::move(options)),
      directory_(directory),
      config_(config),
      serverTime_(std::move(serverTime)),
      emptyTimer_(strand_),
      matches_(std::move(matches)) {
  if (matches_) {
    // One room holds one match (a rematch opens a new room); its id is the room's property.
    const PropValue* key = findProp(options_.props, "room");
    // The key may be a string or an integer, so 42 becomes "42"; a missing property or one of
    // another type gives an empty key.
    const std::string roomKey = !key ? std::string()
                                : std::holds_alternative<std::string>(*key) ? std::get<std::string>(*key)
                                : std::holds_alternative<std::int32_t>(*key) ? std::to_string(std::get<std::int32_t>(*key))
                                                                              : std::string();
    matchId_ = matches_->open(name_, roomKey);
    // Stored among the properties so that Joined frames carry it to the clients; setProperties()
    // refuses to change it.
    putProp(options_.props, "MatchId", matchId_);
  }
  // The creator's times are capped once here, so later code can use options_ directly. A request
  // for 600000 ms under a cap of 300000 is stored as 300000.
  options_.playerTtlMs = std::min(options_.playerTtlMs, config_.maxPlayerTtlMs);
  options_.emptyRoomTtlMs = std::min(options_.emptyRoomTtlMs, config_.maxEmptyRoomTtlMs);
}

// Actor and connection must both match. After a takeover, calls of the old connection that are
// still queued on the strand find another peer here and are ignored. A held seat has no peer and
// so never matches. The pointer is good only until seats_ changes.
Room::Seat* Room::seat(const Peer* peer, std::uint8_t actor) {
  for (auto& s : seats_)
    if (s.actor == actor) return s.peer.get() == peer && peer ? &s : nullptr;
  return nullptr;
}

Room::Seat* Room::seatOfPlayer(const std::string& player) {
  for (auto& s : seats_)
    if (s.player == player) return &s;
  return nullptr;
}

std::uint8_t Room::activeCount() const {
  return static_cast<std::uint8_t>(std::count_if(seats_.begin(), seats_.end(), [](const Seat& s) { return s.peer != nullptr; }));
}

// Actor numbers start at 1, so 0 stands for no master and, as newcomer, for excluding nobody. If
// master 1 drops while actor 2 is active, 2 takes over and is told so. A newcomer is left out
// because its Joined frame already names the master, which is why callers run this before building
// that frame.
void Room::updateMaster(std::uint8_t newcomer) {
  // The master stays while it is active; then the lowest active actor takes over.
  for (const auto& s : seats_)
    if (s.actor == master_ && s.peer) return;
  std::uint8_t next = 0;
  for (const auto& s : seats_)
    if (s.peer && (next == 0 || s.actor < next)) next = s.actor;
  master_ = next;
  if (next != 0) toOthers(newcomer, frame(std::move(Writer(Kind::MasterChanged).u8(next))));
}

void Room::toOthers(std::uint8_t except, const Frame& f) {
  for (auto& s : seats_)
    if (s.actor != except && s.peer) s.peer->send(f);
}

Props Room::published() const {
  Props out;
  for (const auto& key : options_.published)
    if (const auto* v = findProp(options_.props, key)) out.emplace_back(key, *v);
  return out;
}

// The message is logged before it is sent, so a connection that dies in between loses nothing.
// With seatQueueMax at 100, the 101st unacknowledged message to an absent seat removes that seat,
// and the reference s is then dead; callers must not use it afterwards unless the seat has a peer.
void Room::deliver(Seat& s, const std::function<Frame(std::uint32_t)>& build) {
  const std::uint32_t seq = s.nextSeq++;
  auto f = build(seq);
  s.log.emplace_back(seq, f);
  if (s.log.size() > config_.seatQueueMax) {
    if (!s.peer) {
      // The absent player can no longer get everything in order: the seat is given up.
      spdlog::info("room {}: the queue of absent seat {} overflowed; the seat is given up", name_, s.actor);
      giveUp(s.actor);
      return;
    }
    // If this seat later rejoins from before the discarded message, the gap check in rejoin()
    // refuses it.
    s.log.pop_front();  // written already; a client that acknowledges never gets here
  }
  if (s.peer) {
    s.peer->send(f);
    s.writtenSeq = seq;
  }
}

void Room::deliverEvent(Seat& s, std::uint8_t sender, std::uint8_t code, const std::string& payload) {
  deliver(s, [&](std::uint32_t seq) {
    return frame(std::move(Writer(Kind::Event).u32(seq).u8(sender).u8(code).str(payload)));
  });
}

// seq tells the client where its numbered messages continue: 0 for a new seat, the resume point
// for a rejoin. The order of the writes is the wire layout, so it cannot change without the
// clients.
Frame Room::joinedFrame(std::uint32_t req, Admission how, const Seat& s, std::uint32_t seq) const {
  Writer w(Kind::Joined);
  w.u32(req).u8(static_cast<std::uint8_t>(how)).str(name_).u8(s.actor).u8(master_).u8(options_.maxPlayers);
  w.u8(options_.visible ? 1 : 0).u32(options_.playerTtlMs).u32(options_.emptyRoomTtlMs).u32(seq).u32(serverTime_());
  w.u8(static_cast<std::uint8_t>(seats_.size()));
  for (const auto& other : seats_) w.u8(other.actor).str(other.player).u8(other.peer ? 1 : 0);
  w.props(options_.props);
  return frame(std::move(w));
}

void Room::forEachSeat(std::uint8_t except, const std::function<void(Seat&)>& fn) {
  // A delivery may give up a seat, so the seats are found again by actor each time.
  std::vector<std::uint8_t> actors;
  for (const auto& s : seats_)
    if (s.actor != except) actors.push_back(s.actor);
  for (const auto a : actors)
    for (auto& s : seats_)
      if (s.actor == a) {
        fn(s);
        // fn may have erased the seat, which invalidates the iterators of this loop, so it has to
        // end here.
        break;
      }
}

void Room::admit(std::shared_ptr<Peer> peer, std::string player, std::uint32_t req, Admission how) {
  // The actor counter is 8 bits wide: after actor 255 it wraps to 0, the number that means nobody,
  // and the room admits no one else. The seat the directory set aside for the player is handed
  // back.
  if (closed_ || nextActor_ == 0) {
    directory_.seatGone(name_, player);
    // Released before the error goes out, so a client that answers the error with a new request is
    // no longer seen as joining.
    peer->released();
    peer->send(errorFrame(req, how == Admission::Created ? Kind::CreateRoom : Kind::JoinRoom, codes::GameClosed,
                          "the room is closed"));
    return;
  }
  // Cancelling does not stop a handler that is already queued; that one finds a seat in the room
  // and does nothing.
  emptyTimer_.cancel();
  Seat s;
  s.actor = nextActor_++;
  s.player = std::move(player);
  s.peer = peer;
  seats_.push_back(std::move(s));
  Seat& me = seats_.back();
  if (matches_) matches_->seated(matchId_, me.player);
  updateMaster(me.actor);
  // Bound before the Joined frame is sent, so the session already knows its room when the client
  // reacts to that frame.
  peer->bound(shared_from_this(), me.actor);
  peer->send(joinedFrame(req, how, me, 0));
  me.writtenSeq = 0;
  // Cached events take the seat's first numbers: with two of them cached they arrive as 1 and 2,
  // and the next live event is 3.
  for (const auto& c : cache_) deliverEvent(me, c.sender, c.code, c.payload);
  toOthers(me.actor, frame(std::move(Writer(Kind::PlayerEntered)
                                         .u8(me.actor)
                                         .str(me.player)
                                         .u8(static_cast<std::uint8_t>(seats_.size()))
                                         .u8(activeCount()))));
}

void Room::rejoin(std::shared_ptr<Peer> peer, std::string player, std::uint32_t req,
                  std::optional<std::uint32_t> lastSeq) {
  Seat* s = closed_ ? nullptr : seatOfPlayer(player);
  if (!s) {
    peer->released();
    peer->send(errorFrame(req, Kind::RejoinRoom, closed_ ? codes::GameDoesNotExist : codes::SeatLost,
                          closed_ ? "the room no longer exists" : "this player holds no seat in the room"));
    return;
  }
  // The client's own number wins, and without one the last number written is used. It is capped at
  // the highest number given out: with nextSeq at 6, a claim of 9 becomes 5.
  const std::uint32_t from = std::min(lastSeq.value_or(s->writtenSeq), s->nextSeq - 1);
  // A log starting at 8 can serve a client that holds 7, but not one that holds 5, since 6 and 7
  // are gone. Resuming with a hole would break the promise of order, so the seat is given up.
  if (!s->log.empty() && from + 1 < s->log.front().first) {
    const auto actor = s->actor;
    peer->released();
    peer->send(errorFrame(req, Kind::RejoinRoom, codes::SeatLost, "messages for this seat were lost; the seat is given up"));
    giveUp(actor);
    return;
  }
  // The server may still think the old connection is alive. It is told to close, and a drop from
  // it that is already queued no longer matches the seat.
  if (s->peer && s->peer != peer) s->peer->replaced();
  const bool wasActive = s->peer != nullptr;
  s->peer = peer;
  s->ttl.reset();
  // Runs after the peer is set, so this seat counts as active. If nobody was active, the returning
  // player may become master before the Joined frame is built.
  updateMaster(s->actor);
  peer->bound(shared_from_this(), s->actor);
  peer->send(joinedFrame(req, Admission::Rejoined, *s, from));
  // With from at 5 and a log of 4 to 7, messages 6 and 7 are sent again. They stay in the log
  // until acknowledged, so a second drop can be recovered as well.
  for (const auto& [seq, f] : s->log)
    if (seq > from) {
      peer->send(f);
      s->writtenSeq = seq;
    }
  // Taking over a seat that was still active is not a return, so neither the match book nor the
  // other seat hears of it.
  if (!wasActive && matches_) matches_->back(matchId_, s->player);
  if (!wasActive)
    toOthers(s->actor, frame(std::move(Writer(Kind::PlayerRejoined)
                                           .u8(s->actor)
                                           .u8(static_cast<std::uint8_t>(seats_.size()))
                                           .u8(activeCount()))));
}

// The peer is cleared first so that activeCount() and updateMaster() already see the seat as
// absent. The 1 in the notice says the seat is kept, where giveUp() sends 0; with ttlMs at 0 the
// other seat gets both notices in turn. After that path s no longer exists.
void Room::hold(Seat& s, std::uint32_t ttlMs) {
  s.peer.reset();
  const auto actor = s.actor;
  toOthers(actor, frame(std::move(Writer(Kind::PlayerLeft)
                                      .u8(actor)
                                      .u8(1)
                                      .u8(static_cast<std::uint8_t>(seats_.size()))
                                      .u8(activeCount()))));
  updateMaster(0);
  if (ttlMs == 0) {
    giveUp(actor);
    return;
  }
  s.ttl = std::make_unique<net::steady_timer>(strand_, std::chrono::milliseconds(ttlMs));
  auto* timer = s.ttl.get();
  // The handler keeps the room alive and looks the seat up by actor, because erasing another seat
  // moves the entries of seats_. The raw timer pointer is only compared, never followed.
  timer->async_wait([self = shared_from_this(), actor, timer](boost::system::error_code ec) {
    if (ec) return;
    for (auto& seat : self->seats_)
      // A rejoin replaced the timer; a fired timer whose seat came back does nothing.
      if (seat.actor == actor && !seat.peer && seat.ttl.get() == timer) {
        self->giveUp(actor);
        return;
      }
  });
}

void Room::giveUp(std::uint8_t actor) {
  auto it = std::find_if(seats_.begin(), seats_.end(), [&](const Seat& s) { return s.actor == actor; });
  if (it == seats_.end()) return;
  // Copied because the directory and the match book need the name after the seat is erased.
  const std::string player = it->player;
  // A peer is still here only when a rejoin on another connection found a gap in the log; the old
  // connection is closed along with the seat.
  if (it->peer) {
    it->peer->unbound();
    it->peer->replaced();
  }
  seats_.erase(it);
  directory_.seatGone(name_, player);
  if (matches_) matches_->gone(matchId_, player);
  toOthers(actor, frame(std::move(Writer(Kind::PlayerLeft)
                                      .u8(actor)
                                      .u8(0)
                                      .u8(static_cast<std::uint8_t>(seats_.size()))
                                      .u8(activeCount()))));
  updateMaster(0);
  if (seats_.empty()) armEmptyTimer();
}

// The conditions are tested again when the timer fires, since a player may have come in meanwhile.
// If closeIfEmpty() answers false the room stays open, and the timer is armed again the next time
// the last seat goes. A time of 0 closes the room immediately.
void Room::armEmptyTimer() {
  auto close = [self = shared_from_this()] {
    if (!self->seats_.empty() || self->closed_) return;
    if (self->directory_.closeIfEmpty(self->name_)) {
      self->closed_ = true;
      if (self->matches_) self->matches_->close(self->matchId_);
      self->cache_.clear();
    }
  };
  if (options_.emptyRoomTtlMs == 0) {
    close();
    return;
  }
  emptyTimer_.expires_after(std::chrono::milliseconds(options_.emptyRoomTtlMs));
  emptyTimer_.async_wait([close](boost::system::error_code ec) {
    if (!ec) close();
  });
}

void Room::dropped(const Peer* peer, std::uint8_t actor) {
  if (Seat* s = seat(peer, actor)) {
    if (matches_) matches_->away(matchId_, s->player);
    hold(*s, options_.playerTtlMs);
  }
}

void Room::leave(const std::shared_ptr<Peer>& peer, std::uint8_t actor, std::uint32_t req, std::uint32_t keepSeatMs) {
  Seat* s = seat(peer.get(), actor);
  if (!s) return;  // the seat was taken over or given up; the connection was told
  peer->unbound();
  peer->send(frame(std::move(Writer(Kind::Left).u32(req))));
  // A client may ask for a shorter hold than the room's, not a longer one: 60000 in a room of
  // 10000 gives 10000, and 0 gives the seat up at once.
  hold(*s, std::min(keepSeatMs, options_.playerTtlMs));
}

void Room::raise(const Peer* peer, std::uint8_t actor, std::uint8_t code, Cache cache, std::string payload) {
  const Seat* from = seat(peer, actor);
  if (!from) return;
  if (matches_ && cache != Cache::Remove && MatchBook::Follows(code)) matches_->event(matchId_, from->player, code, payload);
  if (cache == Cache::Remove) {
    // Applied to the room's cache and never delivered.
    std::erase_if(cache_, [&](const Cached& c) { return c.code == code; });
    return;
  }
  if (cache == Cache::Add) {
    if (cache_.size() >= kMaxCachedEvents) cache_.erase(cache_.begin());
    cache_.push_back({actor, code, payload});
  }
  // Absent seats are included and get the event through their log. The cache serves only players
  // admitted later, so a rejoining player does not receive the event twice.
  forEachSeat(actor, [&](Seat& s) { deliverEvent(s, actor, code, payload); });
}

void Room::rpc(const Peer* peer, std::uint8_t actor, const std::string& method, const std::string& args) {
  if (!seat(peer, actor)) return;
  // Calls are not kept for an absent seat.
  toOthers(actor, frame(std::move(Writer(Kind::RpcCall).u8(actor).str(method).str(args))));
}

void Room::voice(const Peer* peer, std::uint8_t actor, std::uint16_t seq, const std::string& bytes) {
  if (!seat(peer, actor)) return;
  // Late speech is worthless: like calls, frames are not kept for an absent seat.
  toOthers(actor, frame(std::move(Writer(Kind::VoiceFrame).u8(actor).u16(seq).str(bytes))));
}

// Works as a compare-and-set: all expected values are tested before anything changes, so one
// mismatch refuses the whole request. If a client expects 3 under a key that now holds 4, it gets
// a conflict and no property moves. An expected null means the key must be absent.
void Room::setProperties(const Peer* peer, std::uint8_t actor, std::uint32_t req, const Props& changes,
                         const Props& expected) {
  Seat* me = seat(peer, actor);
  if (!me) return;
  if (matches_ && findProp(changes, "MatchId")) {
    me->peer->send(errorFrame(req, Kind::SetProperties, codes::InvalidValue, "MatchId is the server's property"));
    return;
  }
  for (const auto& [key, want] : expected) {
    const auto* have = findProp(options_.props, key);
    const bool ok = std::holds_alternative<std::monostate>(want) ? have == nullptr : (have && *have == want);
    if (!ok) {
      me->peer->send(errorFrame(req, Kind::SetProperties, codes::PropertiesConflict,
                                "property " + key + " does not hold the expected value"));
      return;
    }
  }
  // The size limit is tested on a copy, so a refused change leaves the room's properties
  // untouched.
  Props next = options_.props;
  for (const auto& [key, value] : changes) putProp(next, key, value);
  if (next.size() > kMaxProps) {
    me->peer->send(errorFrame(req, Kind::SetProperties, codes::InvalidValue,
                              "a room holds at most " + std::to_string(kMaxProps) + " properties"));
    return;
  }
  options_.props = std::move(next);
  // The directory is updated only when a changed key is among the published ones.
  if (std::any_of(changes.begin(), changes.end(), [&](const auto& kv) {
        return std::find(options_.published.begin(), options_.published.end(), kv.first) != options_.published.end();
      }))
    directory_.publish(name_, published());
  // Kept apart from the seat because a delivery below may erase an absent seat, which would leave
  // me pointing at the wrong place. The confirmation therefore follows the sender's own change
  // notice.
  const auto sender = me->peer;
  // Every seat, the sender's too, sees the change as a numbered notice in line with events.
  forEachSeat(0, [&](Seat& s) {
    deliver(s, [&](std::uint32_t seq) {
      return frame(std::move(Writer(Kind::PropertiesChanged).u32(seq).u8(actor).props(changes)));
    });
  });
  sender->send(doneFrame(req, Kind::SetProperties));
}

void Room::setVisible(const Peer* peer, std::uint8_t actor, std::uint32_t req, bool visible) {
  Seat* me = seat(peer, actor);
  if (!me) return;
  options_.visible = visible;
  directory_.setVisible(name_, visible);
  me->peer->send(doneFrame(req, Kind::SetVisible));
}

// Acknowledgements are cumulative: 7 clears everything up to 7. The log is in ascending order, so
// checking the front is enough, and an old or repeated number removes nothing.
void Room::ack(const Peer* peer, std::uint8_t actor, std::uint32_t seq) {
  Seat* me = seat(peer, actor);
  if (!me) return;
  while (!me->log.empty() && me->log.front().first <= seq) me->log.pop_front();
}

// The directory is not told of each seat, since the service has already taken the rooms out of it.
// Setting closed_ first makes an admit or rejoin still queued on the strand end in a refusal.
void Room::teardown() {
  closed_ = true;
  if (matches_) matches_->close(matchId_);
  emptyTimer_.cancel();
  for (auto& s : seats_) {
    if (s.ttl) s.ttl->cancel();
    if (s.peer) s.peer->unbound();
  }
  seats_.clear();
  cache_.clear();
}

}  // namespace orv::realtime
