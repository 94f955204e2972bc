/*
 * Runs the network side of the realtime server: it listens on one TCP endpoint, turns accepted
 * sockets into sessions, and drives them and the rooms on a pool of threads sharing one
 * io_context. start() binds, joins the cluster if one is configured, queues the first accept and
 * only then starts the threads. stop() takes effect once: it posts the closes and teardowns to the
 * strands that own the objects, waits a bounded time and joins the threads. The connection counts
 * and the weak list of sessions are shared between threads under one mutex.
 */
#include "realtime/RealtimeService.h"

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <chrono>

#include <spdlog/spdlog.h>

#include "realtime/ClusterRooms.h"
#include "realtime/Room.h"
#include "realtime/Session.h"

namespace orv::realtime {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

tcp::endpoint parseEndpoint(const std::string& text) {
  // The last colon splits host from port, so an IPv6 address keeps its own colons: "[::1]:7000"
  // gives "[::1]" and 7000. The brackets are then stripped because make_address() does not take
  // them.
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) throw std::runtime_error("--realtime-listen takes HOST:PORT, got " + text);
  std::string host = text.substr(0, colon);
  if (host.size() > 1 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host == "localhost") host = "127.0.0.1";
  boost::system::error_code ec;
  const auto addr = net::ip::make_address(host, ec);
  if (ec) throw std::runtime_error("--realtime-listen: not an address: " + host);
  const int port = std::atoi(text.c_str() + colon + 1);
  // Port 0 passes and lets the system choose one, which localEndpoint() then reports. The size
  // check catches "host:" with nothing after the colon, which atoi would read as 0.
  if (port < 0 || port > 65535 || text.size() == colon + 1)
    throw std::runtime_error("--realtime-listen: bad port in " + text);
  return {addr, static_cast<unsigned short>(port)};
}

}  // namespace

RealtimeService::RealtimeService(RealtimeOptions options, server::TicketSigner signer, server::Clock clock,
                                 std::shared_ptr<MatchBook> matches)
    : options_(std::move(options)),
      signer_(std::move(signer)),
      clock_(clock),
      matches_(std::move(matches)),
      io_(std::max(1, options_.threads)),
      acceptor_(net::make_strand(io_)),
      directory_([this](const std::string& name, const RoomOptions& o) {
        // A room keeps references to directory_ and options_ and a callback into this service, so
        // it must not be used once the service is gone.
        return std::make_shared<Room>(io_, name, o, directory_, options_, [this] { return serverTime(); }, matches_);
      }) {}

RealtimeService::~RealtimeService() { stop(); }

// Needs a bound acceptor: the node name and the public address fall back to the real local
// endpoint, so a configured port of 0 is announced as the port actually chosen.
void RealtimeService::joinCluster() {
  std::string why;
  auto address = redis::Address::parse(options_.redis, why);
  if (!address) throw std::runtime_error("--redis: " + why);
  ClusterSettings c;
  c.redis = *address;
  const auto at = acceptor_.local_endpoint();
  const auto host = at.address().is_v6() ? "[" + at.address().to_string() + "]" : at.address().to_string();
  c.publicAddress = options_.publicAddress.empty() ? "ws://" + host + ":" + std::to_string(at.port())
                    : options_.publicAddress.rfind("ws://", 0) == 0 ? options_.publicAddress
                                                                    : "ws://" + options_.publicAddress;
  c.node = options_.nodeName.empty() ? host + ":" + std::to_string(at.port()) : options_.nodeName;
  spdlog::info("realtime: node {} of the cluster on {}, clients sent to {}", c.node, c.redis.text(), c.publicAddress);
  cluster_ = std::make_unique<ClusterRooms>(std::move(c), directory_);
  cluster_->start();
}

std::uint32_t RealtimeService::serverTime() const {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  // Only the low 32 bits survive, so 4294967301 ms becomes 5. Going through an unsigned type keeps
  // the cut well defined for a negative sum too.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms + options_.serverTimeOffsetMs));
}

std::optional<std::string> RealtimeService::verifyTicket(const std::string& ticket) const {
  return signer_.verify(ticket, clock_.now());
}

void RealtimeService::start() {
  const auto at = parseEndpoint(options_.listen);
  acceptor_.open(at.protocol());
  acceptor_.set_option(net::socket_base::reuse_address(true));
  acceptor_.bind(at);
  acceptor_.listen(net::socket_base::max_listen_connections);
  if (!options_.redis.empty()) joinCluster();
  // Queued before the threads start, because run() returns at once when the context has no work.
  accept();
  for (int i = 0; i < std::max(1, options_.threads); ++i) threads_.emplace_back([this] { io_.run(); });
}

tcp::endpoint RealtimeService::localEndpoint() const { return acceptor_.local_endpoint(); }

// Check and count happen under one lock, so a close on another thread cannot slip in between. A
// per-address limit of 0 or less switches that check off, while the total limit still applies;
// with a limit of 2 the third connection is refused.
bool RealtimeService::admitConnection(const std::string& address) {
  std::lock_guard lock(mutex_);
  auto& n = perAddress_[address];
  if ((options_.maxConnectionsPerAddress > 0 && n >= options_.maxConnectionsPerAddress) ||
      connections_ >= options_.maxConnections) {
    // The lookup above may have just inserted a zero entry; removing it keeps refused addresses
    // from filling the map.
    if (n == 0) perAddress_.erase(address);
    return false;
  }
  ++n;
  ++connections_;
  return true;
}

void RealtimeService::connectionClosed(const std::string& address) {
  std::lock_guard lock(mutex_);
  --connections_;
  if (auto it = perAddress_.find(address); it != perAddress_.end() && --it->second <= 0) perAddress_.erase(it);
}

void RealtimeService::track(const std::shared_ptr<Session>& s) {
  std::lock_guard lock(mutex_);
  // Dead entries are swept only at multiples of 1024 above the first, so at 2048, 3072 and so on,
  // which spreads the cost of the scan over many connections.
  if (sessions_.size() > 1024 && sessions_.size() % 1024 == 0)
    std::erase_if(sessions_, [](const auto& w) { return w.expired(); });
  sessions_.push_back(s);
}

void RealtimeService::accept() {
  acceptor_.async_accept(net::make_strand(io_), [this](boost::system::error_code ec, tcp::socket socket) {
    if (ec) {
      if (!acceptor_.is_open() || stopped_) return;
      spdlog::warn("realtime: accept failed: {}", ec.message());
    } else {
      socket.set_option(tcp::no_delay(true), ec);
      auto ep = socket.remote_endpoint(ec);
      const std::string address = ec ? std::string("?") : ep.address().to_string();
      const bool ok = admitConnection(address);
      // A refused connection still gets a session, so that the client completes the handshake and
      // receives a close code with the reason.
      auto s = std::make_shared<Session>(std::move(socket), *this, address, !ok);
      track(s);
      s->run();
    }
    accept();
  });
}

void RealtimeService::stop() {
  if (stopped_.exchange(true)) return;
  net::post(acceptor_.get_executor(), [this] {
    boost::system::error_code ec;
    acceptor_.close(ec);
  });
  std::vector<std::shared_ptr<Session>> live;
  {
    std::lock_guard lock(mutex_);
    for (auto& w : sessions_)
      if (auto s = w.lock()) live.push_back(std::move(s));
    sessions_.clear();
  }
  for (auto& s : live) s->shutdown();
  live.clear();
  if (cluster_) cluster_->stop();
  // Room state belongs to the room's strand, so the teardown is posted there and not run here.
  for (auto& room : directory_.takeAll()) net::post(room->strand(), [room] { room->teardown(); });
  // The threads end when the closes and teardowns have run; a connection that will not close
  // is not waited for.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!threads_.empty() && !io_.stopped() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  io_.stop();
  // Joining means stop() must not be called from one of these threads, since a thread cannot join
  // itself.
  for (auto& t : threads_) t.join();
  threads_.clear();
}

}  // namespace orv::realtime
