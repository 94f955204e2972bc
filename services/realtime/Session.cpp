/*
 * Serves one WebSocket client from handshake to close: it reads one message at a time, decodes it,
 * answers the simple requests itself and hands room work to the room's strand. Its own state
 * belongs to the socket's strand, so what rooms call on it, such as send() or bound(), is posted
 * there. Authentication must come first; a join then sets pending_ until the room answers through
 * bound() or released(). fail() records a close code and sends it once no write is under way, and
 * finish() releases the seat and the connection count a single time.
 */
#include "realtime/Session.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <cstdio>

#include <spdlog/spdlog.h>

#include "realtime/RealtimeService.h"

namespace orv::realtime {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;

namespace {
constexpr std::size_t kMaxTicketBytes = 256;
constexpr std::size_t kMaxVersionBytes = 32;
constexpr std::size_t kMaxPayloadBytes = 8192;

// Two digits with a leading zero, so 10 prints as 0x0A.
std::string hexByte(std::uint8_t b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", b);
  return buf;
}
}  // namespace

// A refused connection was never counted by admitConnection(), so counted_ starts false and
// finish() will not subtract it.
Session::Session(net::ip::tcp::socket socket, RealtimeService& service, std::string address, bool refused)
    : ws_(std::move(socket)),
      service_(service),
      address_(std::move(address)),
      refused_(refused),
      counted_(!refused),
      authTimer_(ws_.get_executor()) {
  // The bucket starts full, so a client may send a whole burst straight after connecting.
  tokens_ = service_.options().messageBurst;
  tokensAt_ = std::chrono::steady_clock::now();
}

Session::~Session() = default;

void Session::run() {
  // The handlers hold self, and that is what keeps the session alive, since the service stores
  // only a weak reference. For the same reason run() needs a session already owned by a shared_ptr
  // and cannot be called from the constructor.
  net::dispatch(ws_.get_executor(), [self = shared_from_this()] {
    const auto& o = self->service_.options();
    websocket::stream_base::timeout t{};
    t.handshake_timeout = std::chrono::seconds(5);
    t.idle_timeout = std::chrono::milliseconds(o.idleTimeoutMs);
    // A quiet client that answers pings stays connected; one that does not answer runs into the
    // idle timeout.
    t.keep_alive_pings = true;
    self->ws_.set_option(t);
    self->ws_.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& res) { res.set(beast::http::field::server, "orvanel-server realtime"); }));
    // Messages a little over the limit are read and refused with a reason; far larger ones are
    // cut off by the WebSocket layer itself (close code 1009 without a text).
    self->ws_.read_message_max(o.maxMessageBytes * 4);
    self->ws_.binary(true);
    self->ws_.async_accept([self](beast::error_code ec) { self->onAccept(ec); });
  });
}

void Session::onAccept(beast::error_code ec) {
  if (ec) {
    finish();
    return;
  }
  // The refusal waits until the handshake is done, because a close code can only be sent over an
  // open WebSocket.
  if (refused_) {
    fail(1008, "too many connections from this address");
    return;
  }
  authTimer_.expires_after(std::chrono::milliseconds(service_.options().authTimeoutMs));
  authTimer_.async_wait([self = shared_from_this()](beast::error_code e) {
    // The player is checked as well as the error, because cancelling the timer does not recall a
    // handler that is already queued.
    if (!e && self->player_.empty()) self->fail(1008, "no authentication in time");
  });
  read();
}

// One read is outstanding at a time; onRead() starts the next after the message has been handled,
// so a client's messages are processed in order.
void Session::read() {
  ws_.async_read(in_, [self = shared_from_this()](beast::error_code ec, std::size_t n) { self->onRead(ec, n); });
}

// A token bucket refilled by elapsed time and capped at messageBurst. With a rate of 10, 5 tokens
// left and half a second gone by, it refills to 10 and this message leaves 9. A rate of 0 or less
// turns the limit off.
bool Session::takeToken() {
  const auto& o = service_.options();
  if (o.messageRate <= 0) return true;
  const auto now = std::chrono::steady_clock::now();
  tokens_ = std::min(o.messageBurst, tokens_ + std::chrono::duration<double>(now - tokensAt_).count() * o.messageRate);
  tokensAt_ = now;
  if (tokens_ < 1) return false;
  tokens_ -= 1;
  return true;
}

void Session::onRead(beast::error_code ec, std::size_t bytes) {
  if (ec) {
    finish();
    return;
  }
  // Once a close has been decided, further input is dropped and no new read is started.
  if (closing_) return;
  if (!ws_.got_binary()) return fail(1003, "text messages are not accepted");
  if (bytes > service_.options().maxMessageBytes)
    return fail(1009, "a message of " + std::to_string(bytes) + " bytes is over the limit of " +
                          std::to_string(service_.options().maxMessageBytes));
  if (!takeToken()) return fail(1008, "too many messages per second");
  const auto data = in_.cdata();
  try {
    handle(std::string_view(static_cast<const char*>(data.data()), data.size()));
  } catch (const WireError& e) {
    return fail(1002, e.what());
  }
  // Consumed only after handle() returns, because the message view points into this buffer.
  in_.consume(in_.size());
  if (!closing_) read();
}

// Room and actor are copied when the message is handled, since both fields may change before the
// posted call runs. If the seat has changed hands by then, the room's seat check drops the call.
// The caller must have made sure that room_ is set.
template <class F>
void Session::onRoom(F&& f) {
  net::post(room_->strand(), [room = room_, self = shared_from_this(), actor = actor_, f = std::forward<F>(f)]() mutable {
    f(*room, self.get(), actor);
  });
}

// There are two kinds of failure: a WireError marks a malformed message and closes the connection,
// while an error frame refuses a well-formed request and keeps it open. The cases read the message
// to its end before looking at the session's state, so bad input is caught even outside a room.
void Session::handle(std::string_view msg) {
  Reader r(msg);
  const auto kindByte = r.u8();
  const auto kind = static_cast<Kind>(kindByte);
  if (kind == Kind::Auth) {
    if (!player_.empty()) throw WireError("already authenticated");
    handleAuth(r);
    return;
  }
  // The range test runs before the authentication test, so an unknown kind is a protocol error
  // whoever sends it.
  if (kindByte < static_cast<std::uint8_t>(Kind::JoinRandom) || kindByte > static_cast<std::uint8_t>(Kind::Voice))
    throw WireError("unknown message kind " + hexByte(kindByte));
  if (player_.empty()) {
    fail(1008, "authenticate first");
    return;
  }
  auto& dir = service_.directory();
  switch (kind) {
    case Kind::JoinRandom:
    case Kind::CreateRoom:
    case Kind::JoinRoom:
    case Kind::RejoinRoom: {
      RoomRequest q;
      q.kind = kind;
      q.req = r.u32();
      const auto req = q.req;
      Directory::Result res{Directory::Outcome::NoMatch, nullptr};
      if (kind == Kind::JoinRandom) {
        q.expected = r.props("expected properties");
        r.end();
        // Leaving the switch leads to the AlreadyInRoom answer at the end. The test comes before
        // the directory is asked, so no seat is set aside that would have to be handed back.
        if (room_ || pending_) break;
        // On a clustered node, random joins and creations go through the cluster at once, while a
        // join by name tries the local directory first.
        if (service_.cluster()) return viaCluster(std::move(q));
        res = dir.joinRandom(player_, q.expected);
      } else if (kind == Kind::CreateRoom) {
        RoomOptions& o = q.options;
        q.name = r.str(kMaxNameBytes, "the room name");
        o.maxPlayers = r.u8();
        o.playerTtlMs = r.u32();
        o.emptyRoomTtlMs = r.u32();
        const auto visible = r.u8();
        o.props = r.props("room properties");
        const std::size_t published = r.u8();
        for (std::size_t i = 0; i < published; ++i) o.published.push_back(r.str(kMaxKeyBytes, "a published key"));
        r.end();
        if (visible > 1) throw WireError("visible must be 0 or 1");
        o.visible = visible == 1;
        // A null value stands for an absent property, so such entries are dropped before the room
        // is created.
        std::erase_if(o.props, [](const auto& kv) { return std::holds_alternative<std::monostate>(kv.second); });
        if (room_ || pending_) break;
        if (o.maxPlayers < 1 || o.maxPlayers > 2) {
          send(errorFrame(req, kind, codes::InvalidValue, "a room has 1 or 2 seats"));
          return;
        }
        if (service_.cluster()) return viaCluster(std::move(q));
        res = dir.create(player_, q.name, o);
      } else {
        q.name = r.str(kMaxNameBytes, "the room name");
        if (kind == Kind::RejoinRoom) q.lastSeq = r.u32();
        r.end();
        if (room_ || pending_) break;
        res = dir.join(player_, q.name);
        // A room of another node is looked for in the cluster's directory.
        if (res.outcome == Directory::Outcome::NotFound && service_.cluster()) return viaCluster(std::move(q));
      }
      settle(q, std::move(res));
      return;
    }
    case Kind::LeaveRoom: {
      const auto req = r.u32();
      const auto keep = r.u32();
      r.end();
      if (!room_) {
        send(errorFrame(req, kind, codes::NotInRoom, "not in a room"));
        return;
      }
      onRoom([req, keep](Room& room, Session* self, std::uint8_t actor) {
        room.leave(self->shared_from_this(), actor, req, keep);
      });
      return;
    }
    case Kind::SetVisible: {
      const auto req = r.u32();
      const auto visible = r.u8();
      r.end();
      if (visible > 1) throw WireError("visible must be 0 or 1");
      if (!room_) {
        send(errorFrame(req, kind, codes::NotInRoom, "not in a room"));
        return;
      }
      onRoom([req, visible](Room& room, Session* self, std::uint8_t actor) { room.setVisible(self, actor, req, visible == 1); });
      return;
    }
    case Kind::RaiseEvent: {
      const auto code = r.u8();
      const auto cache = r.u8();
      auto payload = r.str(kMaxPayloadBytes, "the event payload");
      r.end();
      // Checked here because the byte is later cast to Cache, and the cast itself accepts any
      // number.
      if (cache > 2) throw WireError("unknown cache option " + std::to_string(cache));
      if (!room_) {
        // Events carry no request number, so the error reports 0; calls and voice frames do the
        // same.
        send(errorFrame(0, kind, codes::NotInRoom, "not in a room"));
        return;
      }
      onRoom([code, cache, payload = std::move(payload)](Room& room, Session* self, std::uint8_t actor) mutable {
        room.raise(self, actor, code, static_cast<Cache>(cache), std::move(payload));
      });
      return;
    }
    case Kind::Rpc: {
      auto method = r.str(kMaxRpcNameBytes, "the call name");
      auto args = r.str(kMaxPayloadBytes, "the call arguments");
      r.end();
      if (method.empty()) throw WireError("an empty call name");
      if (!room_) {
        send(errorFrame(0, kind, codes::NotInRoom, "not in a room"));
        return;
      }
      onRoom([method = std::move(method), args = std::move(args)](Room& room, Session* self, std::uint8_t actor) {
        room.rpc(self, actor, method, args);
      });
      return;
    }
    case Kind::Voice: {
      const auto seq = r.u16();
      auto bytes = r.str(kMaxVoiceFrameBytes, "the voice frame");
      r.end();
      if (bytes.empty()) throw WireError("an empty voice frame");
      // A seatless connection's speech goes nowhere; it is told so once per frame like any other
      // room request, so a client that is not in the room learns it is not heard.
      if (!room_) {
        send(errorFrame(0, kind, codes::NotInRoom, "not in a room"));
        return;
      }
      onRoom([seq, bytes = std::move(bytes)](Room& room, Session* self, std::uint8_t actor) {
        room.voice(self, actor, seq, bytes);
      });
      return;
    }
    case Kind::SetProperties: {
      const auto req = r.u32();
      auto changes = r.props("properties");
      auto expected = r.props("expected properties");
      r.end();
      if (!room_) {
        send(errorFrame(req, kind, codes::NotInRoom, "not in a room"));
        return;
      }
      onRoom([req, changes = std::move(changes), expected = std::move(expected)](Room& room, Session* self,
                                                                                  std::uint8_t actor) {
        room.setProperties(self, actor, req, changes, expected);
      });
      return;
    }
    case Kind::ListRooms: {
      const auto req = r.u32();
      r.end();
      if (service_.cluster()) return listViaCluster(req);
      send(roomListFrame(req, dir.list(kMaxListedRooms)));
      return;
    }
    case Kind::ServerTime: {
      const auto req = r.u32();
      r.end();
      send(frame(std::move(Writer(Kind::Time).u32(req).u32(service_.serverTime()))));
      return;
    }
    case Kind::Ack: {
      const auto seq = r.u32();
      r.end();
      // An acknowledgement may still be on its way when the seat ends, so without a room it is
      // ignored and not answered with an error.
      if (room_) onRoom([seq](Room& room, Session* self, std::uint8_t actor) { room.ack(self, actor, seq); });
      return;
    }
    default: throw WireError("unknown message kind " + hexByte(kindByte));
  }
  // A room request while in a room or while another is under way.
  Reader again(msg);
  // Only the four room requests get here, and each has its number directly after the kind byte, so
  // a second reader can skip that byte and fetch it.
  again.u8();
  send(errorFrame(again.u32(), kind, codes::AlreadyInRoom, "already in a room or joining one"));
}

// Turns the directory's answer into either a task on the room's strand or an error frame. The
// directory only names the room and the outcome; the seat itself is made or resumed in
// Room::admit() or Room::rejoin().
void Session::settle(const RoomRequest& q, Directory::Result res) {
  const auto kind = q.kind;
  const auto req = q.req;
  using O = Directory::Outcome;
  if (kind == Kind::RejoinRoom && res.outcome == O::Seated) {
    // Rejoining a seat this player never held: the free seat is not taken.
    service_.directory().seatGone(q.name, player_);
    res.outcome = O::NotFound;
    pending_ = false;
    send(errorFrame(req, kind, codes::SeatLost, "this player holds no seat in the room"));
    return;
  }
  switch (res.outcome) {
    case O::Seated:
      // Set before the task is posted, so a second join read right after this one is refused. The
      // room clears it through bound() or released().
      pending_ = true;
      // The player's name is copied because the room's strand must not read the session's fields.
      net::post(res.room->strand(), [room = res.room, self = shared_from_this(), p = player_, req, how = res.how] {
        room->admit(self, p, req, how);
      });
      return;
    case O::Rejoin:
      pending_ = true;
      // When the request carried no lastSeq, the room resumes after the last message it wrote for
      // the seat.
      net::post(res.room->strand(), [room = res.room, self = shared_from_this(), p = player_, req, lastSeq = q.lastSeq] {
        room->rejoin(self, p, req, lastSeq);
      });
      return;
    default: break;
  }
  pending_ = false;
  switch (res.outcome) {
    case O::NoMatch: send(errorFrame(req, kind, codes::NoMatchFound, "no open room matches")); return;
    case O::NotFound: send(errorFrame(req, kind, codes::GameDoesNotExist, "no room has this name")); return;
    case O::Full: send(errorFrame(req, kind, codes::GameFull, "the room is full")); return;
    case O::Exists: send(errorFrame(req, kind, codes::GameIdAlreadyExists, "a room has this name already")); return;
    default: return;
  }
}

// The player's identity comes from the verified ticket alone. A non-empty player_ is what marks
// the session as authenticated for handle() and for the timeout, so it is set only after the
// ticket has passed.
void Session::handleAuth(Reader& r) {
  const auto ticket = r.str(kMaxTicketBytes, "the ticket");
  const auto version = r.str(kMaxVersionBytes, "the application version");
  r.end();
  if (version.empty()) throw WireError("an empty application version");
  const auto player = service_.verifyTicket(ticket);
  if (!player) {
    fail(1008, "the ticket is not valid or has expired");
    return;
  }
  player_ = *player;
  authTimer_.cancel();
  send(frame(std::move(Writer(Kind::AuthOk).str(player_).u32(service_.serverTime()))));
}

// Posting lets rooms call this from their own strands and keeps frames in the order of the calls.
void Session::send(Frame f) {
  net::post(ws_.get_executor(), [self = shared_from_this(), f = std::move(f)]() mutable {
    if (self->closing_ || self->finished_) return;
    self->outBytes_ += f->size();
    // The total includes the frame being written. With a limit of 1000000 and 999000 bytes queued,
    // a frame of 2000 ends the connection, so a slow reader cannot grow the queue without bound.
    if (self->outBytes_ > self->service_.options().maxSendQueueBytes) {
      self->fail(1008, "the client reads too slowly");
      return;
    }
    self->out_.push_back(std::move(f));
    if (!self->writing_) self->write();
  });
}

// The stream allows one write at a time, which writing_ enforces. The frame stays at the front of
// out_ until the write completes, because the buffer points into it.
void Session::write() {
  writing_ = true;
  ws_.async_write(net::buffer(*out_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
    self->writing_ = false;
    if (!self->out_.empty()) {
      self->outBytes_ -= self->out_.front()->size();
      self->out_.pop_front();
    }
    if (ec) {
      self->finish();
      return;
    }
    if (self->closing_) {
      // fail() was called during this write and could only record its code; 0 asks it to send that
      // close now.
      self->fail(0, {});
      return;
    }
    if (!self->out_.empty()) self->write();
  });
}

// The first reason wins: closing_ makes later calls with a code return early. Code 0 records
// nothing and only carries out the close already stored.
void Session::fail(std::uint16_t code, std::string reason) {
  if (finished_) return;
  if (code != 0) {
    if (closing_) return;
    closing_ = true;
    spdlog::debug("realtime: closing a connection from {}: {}", address_, reason);
    // A close frame holds at most 125 bytes and the code takes two of them, which leaves 123 for
    // the text.
    if (reason.size() > 123) reason.resize(123);
    closeCode_ = code;
    closeReason_ = std::move(reason);
  }
  if (writing_) return;  // the close follows the write under way
  out_.clear();
  outBytes_ = 0;
  // The close counts as a write, so nothing else is started on the stream while it runs.
  writing_ = true;
  websocket::close_reason why;
  why.code = closeCode_;
  why.reason = closeReason_;
  ws_.async_close(why, [self = shared_from_this()](beast::error_code) {
    self->writing_ = false;
    beast::error_code ignored;
    beast::get_lowest_layer(self->ws_).socket().close(ignored);
    self->finish();
  });
}

// Read errors, write errors, completed closes and shutdown all meet here, possibly more than once,
// so only the first call acts.
void Session::finish() {
  if (finished_) return;
  finished_ = true;
  closing_ = true;
  authTimer_.cancel();
  // A write under way still reads its frame; the rest is dropped.
  while (out_.size() > (writing_ ? 1u : 0u)) out_.pop_back();
  if (room_) {
    // Reported as a drop and not as a leave, so the room holds the seat and the player can rejoin
    // on a new connection.
    net::post(room_->strand(), [room = room_, self = shared_from_this(), actor = actor_] { room->dropped(self.get(), actor); });
    room_.reset();
  }
  beast::error_code ignored;
  beast::get_lowest_layer(ws_).socket().close(ignored);
  // Refused connections skip this, and clearing the flag keeps the service's count from being
  // lowered twice.
  if (counted_) {
    counted_ = false;
    service_.connectionClosed(address_);
  }
}

void Session::shutdown() {
  net::post(ws_.get_executor(), [self = shared_from_this()] {
    if (self->room_) self->room_.reset();  // the rooms are torn down separately
    self->finish();
  });
}

void Session::bound(std::shared_ptr<Room> room, std::uint8_t actor) {
  net::post(ws_.get_executor(), [self = shared_from_this(), room = std::move(room), actor]() mutable {
    self->pending_ = false;
    if (self->finished_) {
      // The connection ended while the room seated it: the seat is held like any dropped one.
      net::post(room->strand(), [room, self, actor] { room->dropped(self.get(), actor); });
      return;
    }
    self->room_ = std::move(room);
    self->actor_ = actor;
  });
}

// Only the tie to the room is cut; the connection stays open and can join another room.
void Session::unbound() {
  net::post(ws_.get_executor(), [self = shared_from_this()] {
    self->room_.reset();
    self->actor_ = 0;
  });
}

void Session::released() {
  net::post(ws_.get_executor(), [self = shared_from_this()] { self->pending_ = false; });
}

void Session::replaced() {
  net::post(ws_.get_executor(), [self = shared_from_this()] {
    // Cleared before the close so that finish() reports no drop for a seat this connection no
    // longer holds.
    self->room_.reset();
    self->fail(1008, "the seat was taken by another connection of this player");
  });
}

}  // namespace orv::realtime
