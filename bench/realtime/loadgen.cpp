// Load generator for the realtime service: P pairs of clients in two-seat rooms; seat A sends a
// 40-byte event, seat B answers it with the same bytes, A times the round trip. Open loop (A
// sends R events a second whatever the answers) or closed loop (R = 0: A sends the next one on
// each answer). Prints one JSON object. Loopback only; it stops by itself.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

#include "backend/Tickets.h"
#include "realtime/Wire.h"

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using namespace orv::realtime;
using Clock = std::chrono::steady_clock;

// Measures a running realtime service from the client side. main opens the pairs over one
// io_context per thread, waits for them to join, starts the senders, and counts only while
// g_measuring is set; it then raises g_stop, joins the threads and merges their Stats into the
// report. A Conn stays on one context for life, and a redirect's replacement uses the same context
// and Stats, so neither needs a lock while the threads run. Signals that cross threads go through
// the atomics. The Config must outlive the connections, which hold it by reference.
struct Config {
  int port = 0, pairs = 10, threads = 4, serverPid = 0;
  // Nodes of a cluster: pair i's first seat goes to ports[i % n] and its second seat to the next
  // node, which sends it on (Redirect) to the room's node.
  std::vector<int> ports;
  bool sameNode = false;  // both seats of a pair on one node: the cluster's joins with no redirect
  double rate = 10, seconds = 5;
  bool voice = false;  // both seats talk: 40-byte voice frames every 20 ms, relayed one way each
  std::string secret;
};

// One per thread, shared by the connections on that thread's context; main reads it only after the
// threads are joined.
struct Stats {
  std::vector<double> rttMs;
  long long roundTrips = 0, errors = 0, voiceFrames = 0;
};

std::atomic<bool> g_measuring{false}, g_stop{false};
// g_ready counts whole pairs, while g_failed and g_redirects count single connections.
std::atomic<int> g_ready{0}, g_failed{0}, g_redirects{0};

class Conn : public std::enable_shared_from_this<Conn> {
 public:
  Conn(net::io_context& io, const Config& c, Stats& s, bool isA, std::string player, std::string room, int port)
      : io_(io), ws_(io), timer_(io), cfg_(c), stats_(s), isA_(isA), player_(std::move(player)), room_(std::move(room)),
        port_(port) {}

  // Connects, shakes hands, then queues the ticket and the room request without waiting for an
  // answer in between. onJoined runs once, when Joined arrives, on this connection or on the one a
  // redirect opens.
  void start(std::function<void()> onJoined) {
    onJoined_ = std::move(onJoined);
    // Each pending handler holds a shared pointer, which keeps the Conn alive until its last
    // operation has ended.
    auto self = shared_from_this();
    beast::get_lowest_layer(ws_).async_connect(
        net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port_)),
        [self](beast::error_code ec) {
          if (ec) return self->fail();
          // Without this, Nagle's algorithm could hold back small frames and its delay would show
          // up in the round trips.
          beast::get_lowest_layer(self->ws_).socket().set_option(net::ip::tcp::no_delay(true));
          self->ws_.binary(true);
          self->ws_.async_handshake("127.0.0.1", "/", [self](beast::error_code e) {
            if (e) return self->fail();
            // An hour outlasts the longest run: at most 60 seconds of joining and 120 of
            // measuring.
            const auto ticket = orv::server::TicketSigner(self->cfg_.secret).issue(self->player_, std::time(nullptr) + 3600);
            self->send(Writer(Kind::Auth).str(ticket).str("bench").take());
            if (self->isA_) {
              Writer w(Kind::CreateRoom);
              w.u32(1).str(self->room_).u8(2).u32(60000).u32(2000).u8(0).props({}).u8(0);
              self->send(w.take());
            } else {
              self->send(Writer(Kind::JoinRoom).u32(1).str(self->room_).take());
            }
            self->read();
          });
        });
  }
  // Open loop: each pair starts at its own phase of the period, so sends are spread evenly.
  void beginSending(double phase) {
    // In the closed loop one ping starts the chain, and each answer sends the next.
    if (cfg_.rate <= 0) return ping();
    // phase is a fraction of the period: at 10 events a second, 0.5 starts 50 ms from now.
    next_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(phase / cfg_.rate));
    timer_.expires_at(next_);
    timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec) self->tick();
    });
  }

 private:
  void fail() {
    if (moved_) return;  // the connection a redirect left behind
    // A read and a write can both fail on one connection; the flag makes it count once.
    if (!failed_) g_failed++;
    failed_ = true;
  }
  // A websocket stream allows one write at a time, so messages queue here and the completion
  // handler in write() sends the next.
  void send(std::string bytes) {
    out_.push_back(std::move(bytes));
    if (!writing_) write();
  }
  void write() {
    writing_ = true;
    // The buffer points into the front string, which must live until the write completes. Adding
    // to the back of a deque doesn't move it, and it is popped only in the handler.
    ws_.async_write(net::buffer(out_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
      self->out_.pop_front();
      self->writing_ = false;
      if (ec) return self->fail();
      if (!self->out_.empty()) self->write();
    });
  }
  void read() {
    ws_.async_read(buf_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) {
        // Once the run is stopping, a read error is expected and isn't a failure.
        if (!g_stop) self->fail();
        return;
      }
      const auto data = self->buf_.cdata();
      // The view points into buf_, so the bytes are consumed only after onMessage returns, and the
      // next read starts after that.
      self->onMessage(std::string_view(static_cast<const char*>(data.data()), data.size()));
      self->buf_.consume(self->buf_.size());
      self->read();
    });
  }
  void onMessage(std::string_view m) {
    Reader r(m);
    const auto kind = static_cast<Kind>(r.u8());
    if (kind == Kind::Joined) {
      if (onJoined_) onJoined_();
      // Clearing it keeps a second Joined from counting the pair again, and lets go of the partner
      // connection it captured.
      onJoined_ = nullptr;
    } else if (kind == Kind::Error) {
      fail();
    } else if (kind == Kind::VoiceFrame) {
      if (g_measuring) stats_.voiceFrames++;
    } else if (kind == Kind::Redirect) {
      // The room is on another node: a new connection there takes the seat.
      r.u32();
      r.u8();
      const auto address = r.str(256, "address");
      g_redirects++;
      // Set before the socket closes: the read that follows fails, and fail() must not count it.
      moved_ = true;
      // Only the port is used, the digits after the last colon: "host:7001" gives 7001. start()
      // connects to loopback whatever the host part says.
      auto there = std::make_shared<Conn>(io_, cfg_, stats_, isA_, player_, room_,
                                          std::stoi(address.substr(address.rfind(':') + 1)));
      // The callback moves along, so the pair counts as ready only when the new connection has
      // joined.
      there->start(std::move(onJoined_));
      onJoined_ = nullptr;
      beast::error_code ignored;
      beast::get_lowest_layer(ws_).socket().close(ignored);
    } else if (kind == Kind::Event) {
      const auto seq = r.u32();
      r.u8();
      const auto code = r.u8();
      const auto payload = r.str(64, "payload");
      if (seq % 256 == 0) send(Writer(Kind::Ack).u32(seq).take());  // keeps the seat queue short
      if (!isA_) {
        // The answer goes out as code 2 and the original as code 1, which is how seat A knows an
        // echo of its own payload.
        send(Writer(Kind::RaiseEvent).u8(2).u8(0).str(payload).take());
      } else if (code == 2 && payload.size() == 40) {
        long long sent = 0;
        // The first eight bytes are the send time in microseconds written by ping(). Both ends of
        // the trip read this process's steady clock, so they can be subtracted: sent at 5000000
        // and back at 5001.5 ms makes 1.5 ms.
        std::memcpy(&sent, payload.data(), sizeof sent);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count() -
                          static_cast<double>(sent) / 1000.0;
        if (g_measuring) {
          stats_.roundTrips++;
          // The cap bounds memory. Past it trips are still counted, but the percentiles rest on
          // the samples already kept.
          if (stats_.rttMs.size() < 2000000) stats_.rttMs.push_back(ms);
        }
        if (cfg_.rate <= 0 && !g_stop) ping();
      }
    }
  }
  void ping() {
    // Voice frames carry no time and get no answer; the receiving seat just counts them.
    if (cfg_.voice) {
      send(Writer(Kind::Voice).u16(voiceSeq_++).str(std::string(40, 'v')).take());
      return;
    }
    std::string payload(40, 'x');
    const long long now = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
    std::memcpy(payload.data(), &now, sizeof now);
    send(Writer(Kind::RaiseEvent).u8(1).u8(0).str(payload).take());
  }
  void tick() {
    if (g_stop) return;
    ping();
    // Steps from the planned time and not from now, so a late timer doesn't lower the rate: at 10
    // a second, a tick 30 ms late is followed by the next after 70 ms.
    next_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / cfg_.rate));
    // After a longer stall the missed sends are dropped instead of sent in a burst: 250 ms late
    // gives one send at once, then the usual spacing.
    if (next_ < Clock::now()) next_ = Clock::now();
    timer_.expires_at(next_);
    timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec) self->tick();
    });
  }

  net::io_context& io_;
  websocket::stream<beast::tcp_stream> ws_;
  net::steady_timer timer_;
  const Config& cfg_;
  Stats& stats_;
  bool isA_;
  std::string player_, room_;
  beast::flat_buffer buf_;
  std::deque<std::string> out_;
  bool writing_ = false, failed_ = false, moved_ = false;
  std::uint16_t voiceSeq_ = 0;
  // Empty once the join has been reported or handed to a redirect's connection.
  std::function<void()> onJoined_;
  Clock::time_point next_ = Clock::now();
  int port_;
};

// The server's CPU seconds (user + system) and resident memory in bytes, from /proc.
double cpuSeconds(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The second field is the process name in brackets, which may itself hold spaces or brackets, so
  // counting starts after the last one.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string f;
  double ticks = 0;
  // The first field left is number 3, the state; 14 and 15 are user and system time in clock
  // ticks. At 100 ticks a second, 250 ticks make 2.5 seconds.
  for (int i = 3; fields >> f; ++i) {
    if (i == 14 || i == 15) ticks += std::stod(f);
    if (i == 15) break;
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double rssBytes(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  // The kernel gives this value in kB, hence the factor 1024; stod skips the leading blanks and
  // stops at the unit. A process that can't be read gives 0.
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) * 1024.0;
  return 0;
}

// Reorders v, so callers can't rely on its order afterwards; asking again for another p still
// works.
double percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  // Rounds down to an existing sample: 200 values at 0.99 give index 197. nth_element then places
  // that one without a full sort.
  const auto k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

}  // namespace

int main(int argc, char** argv) {
  Config cfg;
  std::string secretFile;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i], v = argv[i + 1];
    if (k == "--port") cfg.port = std::stoi(v);
    else if (k == "--ports") {
      std::stringstream list(v);
      for (std::string p; std::getline(list, p, ',');) cfg.ports.push_back(std::stoi(p));
    }
    else if (k == "--pairs") cfg.pairs = std::clamp(std::stoi(v), 1, 20000);
    else if (k == "--rate") cfg.rate = std::stod(v);
    else if (k == "--seconds") cfg.seconds = std::clamp(std::stod(v), 0.5, 120.0);
    else if (k == "--threads") cfg.threads = std::clamp(std::stoi(v), 1, 64);
    else if (k == "--secret-file") secretFile = v;
    else if (k == "--same-node") cfg.sameNode = v == "1";
    else if (k == "--server-pid") cfg.serverPid = std::stoi(v);
    else if (k == "--voice") cfg.voice = v == "1";
    else {
      std::cerr << "unknown option " << k << "\n";
      return 2;
    }
  }
  // Reads up to the first white space, so a newline at the end of the file isn't part of the
  // secret. An unreadable file leaves it empty, and the length check below ends the run.
  std::ifstream(secretFile) >> cfg.secret;
  // --port is the one-node form of --ports and is ignored when both are given.
  if (cfg.ports.empty() && cfg.port != 0) cfg.ports.push_back(cfg.port);
  if (cfg.ports.empty() || cfg.secret.size() < 32) {
    std::cerr << "usage: bench_realtime_load --port P | --ports P1,P2,... --secret-file F [--pairs N] [--rate R] [--seconds S] [--threads T]\n";
    return 2;
  }
  // Taken before the first connection opens, as the baseline for memory per connection.
  const double rssBefore = cfg.serverPid ? rssBytes(cfg.serverPid) : 0;
  std::vector<std::unique_ptr<net::io_context>> ios;
  std::vector<Stats> stats(static_cast<std::size_t>(cfg.threads));
  // The hint 1 tells asio that a single thread runs each context.
  for (int t = 0; t < cfg.threads; ++t) ios.push_back(std::make_unique<net::io_context>(1));
  std::vector<std::shared_ptr<Conn>> senders;
  const auto joinStart = Clock::now();
  for (int i = 0; i < cfg.pairs; ++i) {
    auto& io = *ios[static_cast<std::size_t>(i % cfg.threads)];
    auto& st = stats[static_cast<std::size_t>(i % cfg.threads)];
    // The process id keeps the room and player names of two runs against one server apart.
    const std::string room = "bench-" + std::to_string(::getpid()) + "-" + std::to_string(i);
    const auto n = cfg.ports.size();
    auto a = std::make_shared<Conn>(io, cfg, st, true, room + "a", room, cfg.ports[static_cast<std::size_t>(i) % n]);
    // With three ports, pair 2 puts seat A on ports[2] and seat B on ports[0], or both on ports[2]
    // with --same-node.
    auto b = std::make_shared<Conn>(io, cfg, st, false, room + "b", room, cfg.ports[static_cast<std::size_t>(i + (cfg.sameNode ? 0 : 1)) % n]);
    // Seat B starts only once seat A has joined, so the room exists when B asks for it.
    a->start([b, &g = g_ready] { b->start([&g] { g++; }); });
    senders.push_back(a);
    senders.push_back(b);
  }
  std::vector<std::thread> threads;
  std::vector<net::executor_work_guard<net::io_context::executor_type>> guards;
  // A guard keeps run() from returning while its context has nothing to do, for instance with more
  // threads than pairs.
  for (auto& io : ios) guards.push_back(net::make_work_guard(*io));
  for (auto& io : ios) threads.emplace_back([&io] { io->run(); });
  // The wait ends when all pairs are in, at the first failure, or after a minute; the run then
  // goes on with the pairs it has.
  const auto joinDeadline = Clock::now() + std::chrono::seconds(60);
  while (g_ready < cfg.pairs && g_failed == 0 && Clock::now() < joinDeadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const double joinSeconds = std::chrono::duration<double>(Clock::now() - joinStart).count();
  const int joined = g_ready;
  std::printf("{\"pairsJoined\": %d, \"joinSeconds\": %.3f, \"joinsPerSecond\": %.0f, \"joinErrors\": %d, "
              "\"redirects\": %d",
              joined, joinSeconds, joined / std::max(joinSeconds, 1e-6), cfg.pairs - joined + g_failed.load(),
              g_redirects.load());
  std::fflush(stdout);
  // Memory with every connection held and idle.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  if (cfg.serverPid) {
    const double held = rssBytes(cfg.serverPid);
    std::printf(", \"rssMb\": %.1f, \"bytesPerHeldConnection\": %.0f", held / 1048576.0,
                (held - rssBefore) / std::max(1, 2 * joined));
  }

  // Voice: every seat talks at 50 frames a second; otherwise seat A sends and B answers.
  if (cfg.voice) cfg.rate = 1000.0 / 20.0;
  // Senders alternate A, B, so a step of 2 picks the A seats. i / 2 is the pair number, which
  // leads back to the context the pair was made on: 6 and 7 are both pair 3. Posting makes the
  // timer start on that context's thread.
  for (std::size_t i = 0; i < senders.size(); i += cfg.voice ? 1 : 2)
    net::post(*ios[(i / 2) % ios.size()],
              [a = senders[i], phase = static_cast<double>(i) / static_cast<double>(senders.size())] { a->beginSending(phase); });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // warm-up
  g_measuring = true;
  const double cpu0 = cfg.serverPid ? cpuSeconds(cfg.serverPid) : 0;
  const auto t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(cfg.seconds));
  g_measuring = false;
  // A sleep can overrun, so rates divide by the time that really passed.
  const double measured = std::chrono::duration<double>(Clock::now() - t0).count();
  const double cpu = cfg.serverPid ? cpuSeconds(cfg.serverPid) - cpu0 : 0;
  g_stop = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // stop() makes run() return in spite of the guards; the joins after it must finish before the
  // Stats are read.
  for (auto& io : ios) io->stop();
  for (auto& t : threads) t.join();
  senders.clear();

  std::vector<double> all;
  long long trips = 0, frames = 0;
  for (auto& s : stats) {
    trips += s.roundTrips;
    frames += s.voiceFrames;
    all.insert(all.end(), s.rttMs.begin(), s.rttMs.end());
  }
  const double p50 = percentile(all, 0.50), p99 = percentile(all, 0.99);
  const double rtps = static_cast<double>(trips) / measured;
  std::printf(", \"measuredSeconds\": %.3f, \"roundTrips\": %lld, \"roundTripsPerSecond\": %.0f, \"p50Ms\": %.3f, "
              "\"p99Ms\": %.3f, \"failed\": %d",
              measured, trips, rtps, p50, p99, g_failed.load());
  // With 2.5 CPU seconds over 5 seconds and 50000 trips, this prints 0.5 cores, 20000 trips a
  // second per core and 50 microseconds a trip.
  if (cfg.serverPid)
    std::printf(", \"serverCores\": %.3f, \"roundTripsPerServerCore\": %.0f, \"serverCpuUsPerRoundTrip\": %.2f", cpu / measured,
                cpu > 0 ? rtps / (cpu / measured) : 0.0, trips > 0 ? cpu * 1e6 / static_cast<double>(trips) : 0.0);
  if (cfg.voice) {
    // A talking pair relays 100 frames a second (both seats talking at once: the busy case).
    const double fps = static_cast<double>(frames) / measured;
    // At 20 microseconds a frame, a pair's 100 frames cost 2000 microseconds a second, so one core
    // carries 500 pairs.
    const double usPerFrame = frames > 0 ? cpu * 1e6 / static_cast<double>(frames) : 0.0;
    std::printf(", \"voiceFramesPerSecond\": %.0f, \"serverCpuUsPerVoiceFrame\": %.2f, \"talkingPairsPerServerCore\": %.0f", fps,
                usPerFrame, usPerFrame > 0 ? 1e6 / (usPerFrame * 100.0) : 0.0);
  }
  std::printf("}\n");
  return 0;
}
