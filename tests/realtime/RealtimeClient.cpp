/*
 * Speaks the realtime service's binary protocol over one websocket, for tests that read as a plain
 * sequence of steps. Asynchronous reads fill an inbox and writes drain an outbox, but their
 * handlers run only while a method of the client is driving its io_context, so no locking is
 * needed within one client. Request methods send a frame and return its request id at once; the
 * caller then takes the reply with next() or expect(). next() also remembers the latest sequence
 * number, which rejoin() sends by default.
 */
#include "RealtimeClient.h"

#include <boost/asio/ip/tcp.hpp>
#include <stdexcept>

namespace orv::rttest {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using realtime::Reader;
using realtime::Writer;

// Fields carry no tags, so each case must read them in exactly the order they were written. Every
// read is its own statement because C++ leaves the evaluation order of function arguments open.
Msg decode(const std::string& bytes) {
  Reader r(bytes);
  Msg m;
  m.kind = static_cast<Kind>(r.u8());
  auto str = [&] { return r.str(0xFFFF, "text"); };
  switch (m.kind) {
    case Kind::AuthOk: m.text = str(); m.serverTime = r.u32(); break;
    case Kind::Error:
      m.req = r.u32();
      m.requestKind = r.u8();
      m.error = r.u16();
      m.text = str();
      break;
    case Kind::Joined: {
      m.req = r.u32();
      m.how = r.u8();
      m.text = str();
      m.actor = r.u8();
      m.master = r.u8();
      m.maxPlayers = r.u8();
      m.visible = r.u8() != 0;
      m.playerTtlMs = r.u32();
      m.emptyRoomTtlMs = r.u32();
      m.seq = r.u32();
      m.serverTime = r.u32();
      const int n = r.u8();
      for (int i = 0; i < n; ++i) {
        SeatInfo s;
        s.actor = r.u8();
        s.player = str();
        s.active = r.u8() != 0;
        m.seats.push_back(s);
      }
      m.props = r.props("props");
      break;
    }
    case Kind::Left: m.req = r.u32(); break;
    case Kind::Done: m.req = r.u32(); m.requestKind = r.u8(); break;
    case Kind::Event:
      m.seq = r.u32();
      m.sender = r.u8();
      m.code = r.u8();
      m.payload = str();
      break;
    case Kind::PropertiesChanged: m.seq = r.u32(); m.sender = r.u8(); m.props = r.props("props"); break;
    case Kind::RpcCall: m.sender = r.u8(); m.text = str(); m.payload = str(); break;
    case Kind::PlayerEntered: m.actor = r.u8(); m.text = str(); m.players = r.u8(); m.active = r.u8(); break;
    case Kind::PlayerLeft: m.actor = r.u8(); m.inactive = r.u8() != 0; m.players = r.u8(); m.active = r.u8(); break;
    case Kind::PlayerRejoined: m.actor = r.u8(); m.players = r.u8(); m.active = r.u8(); break;
    case Kind::MasterChanged: m.actor = r.u8(); break;
    case Kind::RoomList: {
      m.req = r.u32();
      const int n = r.u16();
      for (int i = 0; i < n; ++i) {
        Msg::Listing l;
        l.name = str();
        l.players = r.u8();
        l.maxPlayers = r.u8();
        l.published = r.props("published");
        m.rooms.push_back(std::move(l));
      }
      break;
    }
    case Kind::Time: m.req = r.u32(); m.serverTime = r.u32(); break;
    case Kind::Redirect:  // text: the node's address, payload: the room
      m.req = r.u32();
      m.requestKind = r.u8();
      m.text = str();
      m.payload = str();
      break;
    default: throw realtime::WireError("unknown server message kind " + std::to_string(static_cast<int>(m.kind)));
  }
  r.end();
  return m;
}

CreateOptions gameRoom(const std::string& version, const std::string& key, std::string name) {
  CreateOptions o;
  o.name = std::move(name);
  // Tests o.name because name has been moved from. gameRoom("1", "3") is therefore visible, while
  // gameRoom("1", "3", "x") is hidden.
  o.visible = o.name.empty();
  o.props = {{"version", version}, {"room", key}};
  o.published = {"version", "room"};
  return o;
}

RealtimeClient::RealtimeClient(int port) : ws_(io_) {
  beast::get_lowest_layer(ws_).connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
  // Turns off Nagle's algorithm, so small frames go out without waiting for earlier ones to be
  // acknowledged.
  beast::get_lowest_layer(ws_).socket().set_option(net::ip::tcp::no_delay(true));
  ws_.read_message_max(1 << 22);
  ws_.handshake("127.0.0.1:" + std::to_string(port), "/");
  startRead();
}

// The pending handlers capture this, so closing the socket aborts them and the poll runs them
// while the members still exist.
RealtimeClient::~RealtimeClient() {
  beast::error_code ec;
  beast::get_lowest_layer(ws_).socket().close(ec);
  io_.restart();
  io_.poll();
}

// Keeps one read outstanding by starting the next from its own handler, since a websocket stream
// allows a single read at a time. An error ends the chain and sets closed_; messages already in
// the inbox stay readable.
void RealtimeClient::startRead() {
  ws_.async_read(buf_, [this](beast::error_code ec, std::size_t) {
    if (ec) {
      closed_ = true;
      closeCode_ = ws_.reason().code;
      closeReason_ = std::string(ws_.reason().reason.c_str());
      return;
    }
    inbox_.push_back(beast::buffers_to_string(buf_.data()));
    // Without this the next message would be appended to the bytes of this one.
    buf_.consume(buf_.size());
    startRead();
  });
}

// Only one write may be in flight, which writing_ guards. The front entry stays queued until its
// handler runs because net::buffer only points at the bytes and does not copy them.
void RealtimeClient::startWrite() {
  if (writing_ || outbox_.empty() || closed_) return;
  writing_ = true;
  ws_.binary(outbox_.front().second);
  ws_.async_write(net::buffer(outbox_.front().first), [this](beast::error_code ec, std::size_t) {
    // Must be cleared before startWrite() is called below, or the guard there would stop the
    // queue.
    writing_ = false;
    outbox_.pop_front();
    if (ec) {
      outbox_.clear();
      return;
    }
    startWrite();
  });
}

void RealtimeClient::sendRaw(std::string bytes, bool binary) {
  outbox_.emplace_back(std::move(bytes), binary);
  startWrite();
  // Hand the bytes to the socket before answering, so sends from several clients interleave
  // as the caller ordered them.
  const auto until = std::chrono::steady_clock::now() + 3s;
  // Incoming messages may reach the inbox during this wait. A closed connection or the 3 s limit
  // ends it without an exception; the caller learns of a close from the next read.
  while ((writing_ || !outbox_.empty()) && !closed_ && std::chrono::steady_clock::now() < until) {
    io_.restart();
    io_.run_one_for(10ms);
  }
}

// Returns queued messages even after the connection has closed. An empty result means either a
// timeout or a close, and closed_ tells them apart.
std::optional<std::string> RealtimeClient::nextRaw(std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (inbox_.empty() && !closed_) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) break;
    // An io_context that has run out of work stays stopped, and run_one_for would return at once
    // without a restart.
    io_.restart();
    io_.run_one_for(until - now);
  }
  if (inbox_.empty()) return std::nullopt;
  auto m = std::move(inbox_.front());
  inbox_.pop_front();
  return m;
}

Msg RealtimeClient::next(std::chrono::milliseconds timeout) {
  auto raw = nextRaw(timeout);
  if (!raw) throw std::runtime_error(closed_ ? "closed by the server: " + std::to_string(closeCode_) + " " + closeReason_
                                             : std::string("no message in time"));
  auto m = decode(*raw);
  // Only these three kinds move lastSeq_. After an Event with seq 7, a following RpcCall leaves it
  // at 7, and rejoin() would send 7.
  if (m.kind == Kind::Event || m.kind == Kind::PropertiesChanged || m.kind == Kind::Joined) lastSeq_ = m.seq;
  return m;
}

// Discards messages of other kinds, except that an unexpected Error throws. The timeout covers the
// whole wait: with 100 ms, a discarded message at 70 ms leaves about 30 ms for the rest.
Msg RealtimeClient::expect(Kind kind, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    // The time left can be zero or negative by now; the 1 ms floor still lets a queued message be
    // taken before next() throws.
    auto m = next(std::max(left, 1ms));
    if (m.kind == kind) return m;
    if (m.kind == Kind::Error && kind != Kind::Error)
      throw std::runtime_error("error " + std::to_string(m.error) + ": " + m.text);
  }
}

// A message that breaks the silence is consumed and cannot be read afterwards. A closed connection
// with an empty inbox counts as silent at once.
bool RealtimeClient::silent(std::chrono::milliseconds quiet) { return !nextRaw(quiet).has_value(); }

// Throws away the messages that arrive while it waits. Returns 0 when the connection is still open
// at the deadline.
int RealtimeClient::waitClosed(std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (!closed_ && std::chrono::steady_clock::now() < until) {
    io_.restart();
    io_.run_one_for(until - std::chrono::steady_clock::now());
    inbox_.clear();
  }
  return closed_ ? closeCode_ : 0;
}

// Cuts the TCP connection without a websocket close handshake, as a lost link would. The object
// cannot connect again, so coming back takes a new RealtimeClient.
void RealtimeClient::drop() {
  beast::error_code ec;
  beast::get_lowest_layer(ws_).socket().shutdown(net::ip::tcp::socket::shutdown_both, ec);
  beast::get_lowest_layer(ws_).socket().close(ec);
  io_.restart();
  io_.poll();
  closed_ = true;
}

// Blocks until AuthOk arrives, and throws through expect() on an Error reply, a close or a
// timeout.
std::string RealtimeClient::auth(const std::string& ticket, const std::string& version) {
  sendRaw(Writer(Kind::Auth).str(ticket).str(version).take());
  return expect(Kind::AuthOk).text;
}

std::uint32_t RealtimeClient::joinRandom(const Props& expected) {
  const auto id = nextReq();
  sendRaw(Writer(Kind::JoinRandom).u32(id).props(expected).take());
  return id;
}

std::uint32_t RealtimeClient::create(const CreateOptions& o) {
  const auto id = nextReq();
  Writer w(Kind::CreateRoom);
  w.u32(id).str(o.name).u8(o.maxPlayers).u32(o.playerTtlMs).u32(o.emptyRoomTtlMs).u8(o.visible ? 1 : 0).props(o.props);
  // The count is one byte, so it holds at most 255 names. Only the keys follow it, as their values
  // already went out in props: gameRoom() sends 2, "version", "room".
  w.u8(static_cast<std::uint8_t>(o.published.size()));
  for (const auto& k : o.published) w.str(k);
  sendRaw(w.take());
  return id;
}

std::uint32_t RealtimeClient::join(const std::string& name) {
  const auto id = nextReq();
  sendRaw(Writer(Kind::JoinRoom).u32(id).str(name).take());
  return id;
}

// A new client has not seen the messages of the one it replaces, so pass that client's last
// sequence number explicitly when resuming from it.
std::uint32_t RealtimeClient::rejoin(const std::string& name, std::optional<std::uint32_t> lastSeq) {
  const auto id = nextReq();
  sendRaw(Writer(Kind::RejoinRoom).u32(id).str(name).u32(lastSeq.value_or(lastSeq_)).take());
  return id;
}

std::uint32_t RealtimeClient::leave(std::uint32_t keepSeatMs) {
  const auto id = nextReq();
  sendRaw(Writer(Kind::LeaveRoom).u32(id).u32(keepSeatMs).take());
  return id;
}

std::uint32_t RealtimeClient::setVisible(bool visible) {
  const auto id = nextReq();
  sendRaw(Writer(Kind::SetVisible).u32(id).u8(visible ? 1 : 0).take());
  return id;
}

std::uint32_t RealtimeClient::setProperties(const Props& changes, const Props& expected) {
  const auto id = nextReq();
  sendRaw(Writer(Kind::SetProperties).u32(id).props(changes).props(expected).take());
  return id;
}

std::uint32_t RealtimeClient::listRooms() {
  const auto id = nextReq();
  sendRaw(Writer(Kind::ListRooms).u32(id).take());
  return id;
}

std::uint32_t RealtimeClient::serverTime() {
  const auto id = nextReq();
  sendRaw(Writer(Kind::ServerTime).u32(id).take());
  return id;
}

// Carries no request id, unlike the requests above, so there is nothing to return for matching a
// reply.
void RealtimeClient::raise(std::uint8_t code, const std::string& payload, realtime::Cache cache) {
  sendRaw(Writer(Kind::RaiseEvent).u8(code).u8(static_cast<std::uint8_t>(cache)).str(payload).take());
}

void RealtimeClient::rpc(const std::string& name, const std::string& args) {
  sendRaw(Writer(Kind::Rpc).str(name).str(args).take());
}

// next() records sequence numbers but acknowledges nothing; a test that wants an acknowledgement
// sends it here.
void RealtimeClient::ack(std::uint32_t seq) { sendRaw(Writer(Kind::Ack).u32(seq).take()); }

// Takes the very next message as the reply, so the inbox should be empty beforehand. It uses
// next() because expect() would throw on the NoMatchFound error that leads to creating a room with
// the same version and key.
Msg RealtimeClient::search(const std::string& version, const std::string& key) {
  joinRandom({{"version", version}, {"room", key}});
  auto m = next();
  if (m.kind == Kind::Error && m.error == realtime::codes::NoMatchFound) {
    create(gameRoom(version, key));
    m = next();
  }
  if (m.kind != Kind::Joined) throw std::runtime_error("search ended in " + std::to_string(static_cast<int>(m.kind)) + " " + m.text);
  return m;
}

}  // namespace orv::rttest
