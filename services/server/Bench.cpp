/*
 * Drives a running server with blocking HTTP clients, one thread and one connection each, and
 * reports throughput, latency percentiles and, when asked, the server's CPU use. The threads
 * connect and, outside login mode, obtain a ticket first, then wait at a gate made of ready and
 * go, so setup stays out of the measured time. Each thread gathers its own latencies and merges
 * them under the mutex when it ends; runBench joins them all before it sorts and prints.
 */
#include "server/Bench.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

namespace orv::server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

struct CpuTimes {
  double user = 0, system = 0;
};

// Reads the process's stat line under /proc. The process name in parentheses may itself hold
// spaces or a closing parenthesis, so fields are counted from the last one: the state after it is
// field 3, and fields 14 and 15 are the user and system ticks. At 100 ticks a second, 250 ticks
// give 2.5 s. A process that is gone gives zeros.
CpuTimes cpuSeconds(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), {});
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream rest(stat.substr(close + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stod(field);
    if (i == 15) stime = std::stod(field);
  }
  const auto tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  return {utime / tick, stime / tick};
}

struct Connection {
  // Declared before stream, which is built from it.
  net::io_context io;
  beast::tcp_stream stream{io};
  beast::flat_buffer buffer;
  std::string host;

  Connection(const std::string& h, unsigned short port) : host(h + ":" + std::to_string(port)) {
    stream.connect(tcp::endpoint(net::ip::make_address(h), port));
    stream.socket().set_option(tcp::no_delay(true));
  }
  // Blocks until the response is in; I/O errors throw. buffer belongs to the connection because a
  // read may take in bytes beyond one response, and the next call needs them.
  int call(http::verb verb, const std::string& target, const std::string& body, const std::string& ticket,
           std::string* answer) {
    http::request<http::string_body> req(verb, target, 11);
    req.set(http::field::host, host);
    if (!ticket.empty()) req.set(http::field::authorization, "Bearer " + ticket);
    if (!body.empty()) req.set(http::field::content_type, "application/json");
    req.body() = body;
    req.prepare_payload();
    stream.expires_after(std::chrono::seconds(10));
    http::write(stream, req);
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
    if (answer) *answer = std::move(res.body());
    return res.result_int();
  }
};

}  // namespace

int runBench(const BenchOptions& o) {
  const auto hostPort = o.url.substr(o.url.find("://") + 3);
  const auto colon = hostPort.rfind(':');
  const std::string host = hostPort.substr(0, colon);
  const auto port = static_cast<unsigned short>(std::stoi(hostPort.substr(colon + 1)));
  // A random number for each run keeps its device ids apart from those of earlier runs, so the
  // logins create new accounts.
  const std::string run = std::to_string(std::random_device{}());

  std::mutex mutex;
  std::vector<double> latencies;
  std::atomic<long> errors{0};
  std::atomic<bool> go{false};
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  Clock::time_point start, end;
  for (int t = 0; t < o.connections; ++t) {
    threads.emplace_back([&, t] {
      std::vector<double> mine;
      try {
        Connection c(host, port);
        std::string ticket, answer;
        if (o.mode != "login") {  // each connection plays one player
          c.call(http::verb::post, "/v1/auth/device",
                 nlohmann::json{{"deviceId", "bench-" + run + "-" + std::to_string(t)}, {"create", true}}.dump(), {},
                 &answer);
          ticket = nlohmann::json::parse(answer, nullptr, false).value("ticket", "");
        }
        ready++;
        while (!go) std::this_thread::yield();
        // Open loop: connection t sends at start + (i + t / connections) * interval.
        const auto interval = o.rate > 0 ? std::chrono::duration<double>(o.connections / o.rate)
                                         : std::chrono::duration<double>(0);
        // With 200 connections and a rate of 1000, interval is 0.2 s and connection 50 starts 0.05
        // s in, so together they send one request each millisecond.
        const auto offset = interval * (static_cast<double>(t) / o.connections);
        for (long i = 0; Clock::now() < end; ++i) {
          auto t0 = Clock::now();
          if (o.rate > 0) {
            const auto due = start + std::chrono::duration_cast<Clock::duration>(offset + interval * static_cast<double>(i));
            if (due >= end) break;
            std::this_thread::sleep_until(due);
            // A request due at 200 ms, sent at 250 and answered at 260 counts as 60 ms, not 10.
            t0 = due;
          }
          int status = 0;
          if (o.mode == "login") {
            status = c.call(http::verb::post, "/v1/auth/device",
                            nlohmann::json{{"deviceId", "b" + run + "-" + std::to_string(t) + "-" + std::to_string(i)},
                                           {"create", true}}
                                .dump(),
                            {}, nullptr);
          } else if (o.mode == "read" || (o.mode == "mix" && i % 2 == 0)) {
            status = c.call(http::verb::get, "/v1/me/data", {}, ticket, nullptr);
          } else {
            status = c.call(http::verb::patch, "/v1/me/data",
                            nlohmann::json{{"set", {{"com.vantorel.totalgames", std::to_string(i)}}}}.dump(), ticket,
                            nullptr);
          }
          mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
          // An answer other than 200 counts as an error, but its latency stays in the figures.
          if (status != 200) errors++;
        }
      } catch (const std::exception&) {
        // An exception ends this thread's sending for the rest of the run. ready is raised so that
        // runBench does not wait forever for a thread that failed during setup; once the gate is
        // open the extra count has no effect.
        errors++;
        ready++;
      }
      std::lock_guard lock(mutex);
      latencies.insert(latencies.end(), mine.begin(), mine.end());
    });
  }
  while (ready < o.connections) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Gives null when the server cannot be reached or does not answer 200; the report then has no
  // "server" part.
  const auto serverTiming = [&](bool reset) {
    try {
      Connection c(host, port);
      std::string answer;
      if (c.call(http::verb::get, reset ? "/debug/timing?reset=1" : "/debug/timing", {}, {}, &answer) == 200)
        return nlohmann::json::parse(answer, nullptr, false);
    } catch (const std::exception&) {
    }
    return nlohmann::json();
  };
  serverTiming(true);
  const CpuTimes cpu0 = o.serverPid ? cpuSeconds(o.serverPid) : CpuTimes{};
  // start and end are plain variables: both must be set before go, whose atomic store makes them
  // visible to the waiting threads.
  start = Clock::now();
  end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
  go = true;
  for (auto& th : threads) th.join();
  // Taken after the joins, so requests still under way at end are in both the count and the time.
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  const CpuTimes cpu1 = o.serverPid ? cpuSeconds(o.serverPid) : CpuTimes{};
  const double user = cpu1.user - cpu0.user, system = cpu1.system - cpu0.system;
  std::sort(latencies.begin(), latencies.end());
  const auto pct = [&](double p) {
    // The rank is cut to a whole index: with 10 samples, 0.99 gives 9.9 and so index 9, the
    // largest. min keeps the index inside the list.
    return latencies.empty() ? 0.0 : latencies[std::min(latencies.size() - 1, static_cast<std::size_t>(p * static_cast<double>(latencies.size())))];
  };
  nlohmann::json out = {{"mode", o.mode},
                        {"loop", o.rate > 0 ? "open" : "closed"},
                        {"connections", o.connections},
                        {"seconds", elapsed},
                        {"requests", latencies.size()},
                        {"errors", errors.load()},
                        {"perSecond", static_cast<double>(latencies.size()) / elapsed},
                        {"p50ms", pct(0.50)},
                        {"p90ms", pct(0.90)},
                        {"p99ms", pct(0.99)},
                        {"maxms", latencies.empty() ? 0.0 : latencies.back()}};
  if (o.rate > 0) out["targetPerSecond"] = o.rate;
  if (auto t = serverTiming(false); t.is_object()) out["server"] = t;  // inside the server, by stage
  if (o.serverPid && !latencies.empty()) {
    const auto n = static_cast<double>(latencies.size());
    // For example, 3 s of CPU time over 100000 requests is 30 microseconds each.
    out["serverCpuMicrosPerRequest"] = 1e6 * (user + system) / n;
    out["serverUserMicrosPerRequest"] = 1e6 * user / n;  // the rest is the kernel: sockets, wake-ups
    out["serverCores"] = (user + system) / elapsed;
  }
  std::cout << out.dump() << std::endl;
  return errors == 0 ? 0 : 1;
}

}  // namespace orv::server
