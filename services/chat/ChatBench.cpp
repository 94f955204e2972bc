/*
 * Puts load on a running backend and chat service and measures two phases, one after the other.
 * Accounts and friendships are made first over blocking HTTP; then each account gets one
 * websocket, and a pool of threads serves them all through one io_context. Handlers report to the
 * main thread through atomic counters, which it polls, and a list of latencies under a mutex. An
 * account's index fixes its part in the run. All listeners have to be subscribed before the first
 * line is published, as the sums count on every one of them receiving it.
 */
#include "chat/ChatBench.h"

#include <algorithm>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <functional>
#include <iostream>
#include <mutex>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

namespace orv::server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using nlohmann::json;
using Steady = std::chrono::steady_clock;

namespace {

std::pair<std::string, unsigned short> hostPort(std::string text) {
  if (text.rfind("http://", 0) == 0) text = text.substr(7);
  if (text.rfind("ws://", 0) == 0) text = text.substr(5);
  text = text.substr(0, text.find('/'));
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) throw std::runtime_error("HOST:PORT expected, got " + text);
  return {text.substr(0, colon), static_cast<unsigned short>(std::stoi(text.substr(colon + 1)))};
}

// One keep-alive HTTP connection for the set-up calls.
struct Api {
  net::io_context io;
  beast::tcp_stream stream{io};
  beast::flat_buffer buffer;
  std::string host;

  explicit Api(const std::pair<std::string, unsigned short>& at) : host(at.first) {
    stream.connect(tcp::endpoint(net::ip::make_address(at.first), at.second));
  }
  json call(http::verb verb, const std::string& target, const json& body, const std::string& ticket = {}) {
    http::request<http::string_body> req(verb, target, 11);
    req.set(http::field::host, host);
    req.set(http::field::content_type, "application/json");
    if (!ticket.empty()) req.set(http::field::authorization, "Bearer " + ticket);
    req.body() = body.dump();
    req.prepare_payload();
    http::write(stream, req);
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
    if (res.result_int() != 200) throw std::runtime_error(target + ": " + std::to_string(res.result_int()) + " " + res.body());
    return json::parse(res.body());
  }
};

struct Account {
  std::string id, ticket;
};

// Threads draw the next index from a shared counter, each over its own connection, and write to a
// slot that exists already, so the results need no lock. With count = 3 they draw 0, 1 and 2, and
// whoever draws 3 or more stops.
std::vector<Account> makeAccounts(const std::pair<std::string, unsigned short>& at, int count, int threads) {
  std::vector<Account> out(static_cast<std::size_t>(count));
  const auto run = std::to_string(std::random_device{}());
  std::atomic<int> next{0};
  std::vector<std::thread> pool;
  std::exception_ptr failure;
  std::mutex m;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      try {
        Api api(at);
        for (int i; (i = next++) < count;) {
          const auto r = api.call(http::verb::post, "/v1/auth/device",
                                  {{"deviceId", "chatbench-" + run + "-" + std::to_string(i)}, {"deviceName", "bench"},
                                   {"create", true}});
          out[static_cast<std::size_t>(i)] = {r["playerId"], r["ticket"]};
        }
      } catch (...) {
        std::lock_guard lock(m);
        failure = std::current_exception();
      }
    });
  for (auto& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
  return out;
}

// One client connection: reads frames forever, handing each to onFrame on its strand.
struct Client : std::enable_shared_from_this<Client> {
  // Built on a strand, so the handlers of one client never run at the same time, and buffer and
  // out need no lock. Pending handlers hold a shared_ptr, which keeps the client alive until they
  // finish.
  websocket::stream<beast::tcp_stream> ws;
  beast::flat_buffer buffer;
  std::function<void(const std::string&)> onFrame;
  std::deque<std::string> out;

  explicit Client(net::io_context& io) : ws(net::make_strand(io)) {}

  void connect(const tcp::endpoint& at, const std::string& ticket, std::function<void(bool)> done) {
    beast::get_lowest_layer(ws).async_connect(at, [self = shared_from_this(), ticket, done](beast::error_code ec) {
      if (ec) return done(false);
      self->ws.set_option(websocket::stream_base::decorator(
          [ticket](websocket::request_type& req) { req.set(http::field::authorization, "Bearer " + ticket); }));
      self->ws.async_handshake("127.0.0.1", "/chat", [self, done](beast::error_code e) {
        done(!e);
        if (!e) self->read();
      });
    });
  }
  void read() {
    ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, std::size_t n) {
      if (ec) return;
      if (self->onFrame) self->onFrame(beast::buffers_to_string(self->buffer.data()));
      // Each read appends to the buffer; without this the next frame would still begin with the
      // old one.
      self->buffer.consume(n);
      self->read();
    });
  }
  // May be called from any thread. Only the post that makes the queue one long starts a write:
  // with three quick sends the first starts it and write() chains the other two, since a websocket
  // stream allows one write at a time.
  void send(std::string text) {
    net::post(ws.get_executor(), [self = shared_from_this(), text = std::move(text)]() mutable {
      self->out.push_back(std::move(text));
      if (self->out.size() == 1) self->write();
    });
  }
  void write() {
    ws.async_write(net::buffer(out.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return;
      // Removed only now, as the write refers to the string's memory until it completes.
      self->out.pop_front();
      if (!self->out.empty()) self->write();
    });
  }
};

// Takes the value at index p * size of a sorted copy: of 10 values p = 0.5 picks index 5, while p
// = 1.0 would give 10 and is clamped to 9, the maximum. No values give 0.
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void waitUntil(const std::function<bool()>& done, double seconds, const char* what) {
  const auto until = Steady::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (Steady::now() > until) throw std::runtime_error(std::string("timed out ") + what);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

int runChatBench(const ChatBenchOptions& o) {
  try {
    const auto api = hostPort(o.url);
    const auto chatAt = hostPort(o.chat);
    const tcp::endpoint chatEp(net::ip::make_address(chatAt.first), chatAt.second);
    // With 5000 listeners and 50 pairs this is 5101: 0 to 4999 listen, 5000 publishes, and pair p
    // has its sender at 5001 + 2p and its receiver at 5002 + 2p, so the last receiver is 5100.
    const int total = o.listeners + 1 + 2 * o.pairs;
    const auto setupStart = Steady::now();
    auto accounts = makeAccounts(api, total, 8);
    {
      Api a(api);
      for (int p = 0; p < o.pairs; ++p) {
        const auto& s = accounts[static_cast<std::size_t>(o.listeners + 1 + 2 * p)];
        const auto& r = accounts[static_cast<std::size_t>(o.listeners + 2 + 2 * p)];
        a.call(http::verb::post, "/v1/me/friends/" + r.id + "/request", json::object(), s.ticket);
        a.call(http::verb::post, "/v1/me/friends/" + s.id + "/accept", json::object(), r.ticket);
      }
    }

    net::io_context io;
    // Keeps run() from returning while no connection is pending yet.
    auto work = net::make_work_guard(io);
    std::vector<std::thread> threads;
    for (int t = 0; t < std::max(1, o.threads); ++t) threads.emplace_back([&] { io.run(); });
    std::atomic<int> connected{0}, failed{0}, subscribed{0};
    std::atomic<std::int64_t> lines{0};
    std::vector<std::shared_ptr<Client>> clients;
    for (int i = 0; i < total; ++i) {
      auto c = std::make_shared<Client>(io);
      clients.push_back(c);
      const bool listener = i < o.listeners;
      // self is a plain pointer: a shared_ptr stored in the client's own handler would keep the
      // client alive for ever.
      c->onFrame = [&, listener, self = c.get()](const std::string& f) {
        if (f.find("\"welcome\"") != std::string::npos) {
          if (listener) self->send(R"({"type":"subscribe","channel":"GlobalChat","ref":"s"})");
          return;
        }
        if (!listener) return;
        if (f.find("\"history\":true") != std::string::npos) subscribed++;
        else if (f.find("\"messages\"") != std::string::npos) lines++;
      };
      c->connect(chatEp, accounts[static_cast<std::size_t>(i)].ticket, [&](bool ok) { (ok ? connected : failed)++; });
      // Limits the connections under way: after 500 starts i is 499, and at least 300 must have
      // finished before more are opened.
      if (i % 500 == 499) waitUntil([&] { return connected + failed > i - 200; }, 30, "connecting");
    }
    waitUntil([&] { return connected + failed == total; }, 60, "connecting");
    if (failed) throw std::runtime_error(std::to_string(failed.load()) + " connections failed");
    waitUntil([&] { return subscribed == o.listeners; }, 60, "subscribing");
    const double setupSeconds = std::chrono::duration<double>(Steady::now() - setupStart).count();

    // Fan-out: lines published by one sender, at most `window` of them not yet at every listener.
    auto& publisher = clients[static_cast<std::size_t>(o.listeners)];
    const auto n = static_cast<std::int64_t>(o.listeners);
    std::int64_t sent = 0;
    const auto fanStart = Steady::now();
    const auto fanEnd = fanStart + std::chrono::duration<double>(o.seconds);
    while (Steady::now() < fanEnd) {
      // lines / n is the average number of lines per listener: with 5000 listeners, 320000
      // deliveries are 64 lines, so with a window of 64 the publisher still sends at sent = 127
      // and waits at 128.
      if (sent - lines.load() / n < o.window) {
        publisher->send(R"({"type":"publish","channel":"GlobalChat","text":"bench line )" + std::to_string(sent) + "\"}");
        ++sent;
      } else {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
    }
    const double fanSeconds = std::chrono::duration<double>(Steady::now() - fanStart).count();
    // Read before the drain, so the rates cover only what arrived within the measured time. The
    // drain then keeps leftover lines out of the latency phase.
    const auto delivered = lines.load();
    waitUntil([&] { return lines.load() >= sent * n; }, 60, "draining the fan-out");

    // Private messages: each sender sends the next as soon as its receiver has the last one.
    std::mutex latMutex;
    std::vector<double> latencies;
    std::atomic<bool> running{true};
    std::vector<Steady::time_point> sentAt(static_cast<std::size_t>(o.pairs));
    for (int p = 0; p < o.pairs; ++p) {
      auto& sender = clients[static_cast<std::size_t>(o.listeners + 1 + 2 * p)];
      auto& receiver = clients[static_cast<std::size_t>(o.listeners + 2 + 2 * p)];
      const std::string frame = R"({"type":"private","kind":"text","text":"ping","to":")" +
                                accounts[static_cast<std::size_t>(o.listeners + 2 + 2 * p)].id + "\"}";
      // Set on the receiver's strand, where its frames are handled.
      net::post(receiver->ws.get_executor(), [&, p, frame, r = receiver.get(), s = sender.get()] {
        // Each arrival starts the next message, so a pair has one in flight and a single sentAt
        // slot is enough; the slot is written and read only on the receiver's strand.
        r->onFrame = [&, p, frame, s](const std::string& f) {
          if (f.find("\"private\"") == std::string::npos) return;
          const auto now = Steady::now();
          {
            std::lock_guard lock(latMutex);
            latencies.push_back(
                std::chrono::duration<double, std::milli>(now - sentAt[static_cast<std::size_t>(p)]).count());
          }
          // Tested after the sample is stored, so a message still under way when the phase ends
          // can be measured but is not followed by another.
          if (!running) return;
          sentAt[static_cast<std::size_t>(p)] = Steady::now();
          s->send(frame);
        };
        sentAt[static_cast<std::size_t>(p)] = Steady::now();
        s->send(frame);
      });
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
    running = false;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::vector<double> lat;
    {
      std::lock_guard lock(latMutex);
      lat = latencies;
    }

    for (auto& c : clients) {
      net::post(c->ws.get_executor(), [c] {
        beast::error_code ec;
        beast::get_lowest_layer(c->ws).socket().close(ec);
      });
    }
    work.reset();
    io.stop();
    // Handlers refer to this function's locals, so the threads have to end before those go out of
    // scope.
    for (auto& t : threads) t.join();

    // Lines per second come from deliveries: 1000000 within 5 seconds at 5000 listeners are 200000
    // deliveries and 40 lines a second. linesPublished counts what was sent, including lines that
    // arrived during the drain.
    std::cout << json{{"listeners", o.listeners},
                      {"setupSeconds", setupSeconds},
                      {"fanout",
                       {{"linesPublished", sent},
                        {"linesPerSecond", static_cast<double>(delivered) / static_cast<double>(n) / fanSeconds},
                        {"deliveriesPerSecond", static_cast<double>(delivered) / fanSeconds}}},
                      {"private",
                       {{"pairs", o.pairs},
                        {"messages", lat.size()},
                        {"p50Ms", percentile(lat, 0.5)},
                        {"p99Ms", percentile(lat, 0.99)},
                        {"maxMs", percentile(lat, 1.0)}}}}
                     .dump()
              << std::endl;
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "chat-bench: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace orv::server
