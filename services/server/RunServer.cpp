/*
 * Wires the services chosen in the options into one process and runs them until SIGINT or SIGTERM.
 * runServer goes from the data folder and signing secret to the databases, then to the HTTP, chat
 * and realtime services, and prints the bound addresses once these are started. The main context
 * runs on the calling thread and the extra ones on threads of their own; a signal starts a drain
 * that ends the main loop. What produces storage work is then stopped before the worker pools that
 * carry it out.
 */
#include <sys/stat.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include <spdlog/spdlog.h>

#include "backend/Defaults.h"
#include "chat/ChatService.h"
#include "http/HttpServer.h"
#include "realtime/MatchBook.h"
#include "realtime/RealtimeService.h"
#include "redis/RedisClient.h"
#include "server/ServerOptions.h"
#include "social/SocialService.h"
#include "storage/Migrations.h"
#include "storage/OpenStore.h"
#include "storage/SqliteCheckpointer.h"

namespace orv::server {

namespace net = boost::asio;
using tcp = net::ip::tcp;

// An explicit folder wins, then XDG_DATA_HOME, then the usual place under HOME; without HOME the
// path starts at the current folder. Empty variables count as unset.
std::filesystem::path ServerOptions::resolvedDataDir() const {
  if (!dataDir.empty()) return dataDir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "orvanel-server";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local/share/orvanel-server";
}

// A given URL is used as it stands. The fallback lies in the data folder, so choosing another
// folder moves this database along with it.
std::string ServerOptions::resolvedDb() const {
  return db.empty() ? "sqlite:" + (resolvedDataDir() / "backend.sqlite").string() : db;
}

std::string ServerOptions::resolvedSocialDb() const {
  return socialDb.empty() ? "sqlite:" + (resolvedDataDir() / "social.sqlite").string() : socialDb;
}

// An existing folder is no error, and mode 0700 is applied to it too: by default the databases and
// secret files lie there, for the owner alone.
std::filesystem::path prepareDataDir(const ServerOptions& o) {
  const auto dir = o.resolvedDataDir();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) throw std::runtime_error("cannot create the data folder " + dir.string() + ": " + ec.message());
  ::chmod(dir.c_str(), 0700);
  return dir;
}

namespace {

// The last colon splits host from port, so an IPv6 address is written in brackets: [::1]:8080
// gives ::1 and 8080. Names other than localhost are not resolved and throw. Port 0 is accepted
// and lets the system choose a free port.
tcp::endpoint parseListen(const std::string& text) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) throw std::runtime_error("--listen takes HOST:PORT, got " + text);
  std::string host = text.substr(0, colon);
  if (host.size() > 1 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host == "localhost") host = "127.0.0.1";
  boost::system::error_code ec;
  const auto addr = net::ip::make_address(host, ec);
  if (ec) throw std::runtime_error("--listen: not an address: " + host);
  const int port = std::atoi(text.c_str() + colon + 1);
  // A text that ends at the colon is refused here, since atoi would read the missing port as 0.
  if (port < 0 || port > 65535 || text.size() == colon + 1) throw std::runtime_error("--listen: bad port in " + text);
  return {addr, static_cast<unsigned short>(port)};
}

// Without an address of its own, chat takes the main port plus 2, such as 8082 for 8080, because
// realtime defaults to plus 1. Port 0 stays 0, so the system picks one for each.
tcp::endpoint chatEndpoint(const ServerOptions& o) {
  if (!o.chatListen.empty()) return parseListen(o.chatListen);
  auto at = parseListen(o.listen);
  if (at.port() != 0) at.port(static_cast<unsigned short>(at.port() + 2));
  return at;
}

}  // namespace

namespace {

// Called before the worker pool is made, so its connections find the schema complete and the
// defaults loaded.
void prepareBackendDatabase(const std::string& dbUrl, const Clock& clock) {
  auto db = openDatabase(dbUrl);
  const int applied = applyMigrations(*db, clock.now());
  spdlog::info("database {}: schema version {} ({} migrations applied now)", redactedUrl(dbUrl), latestSchemaVersion(),
               applied);
  // Migration 1 made the tables just now: a fresh database gets the defaults.
  if (applied > 0 && applied == latestSchemaVersion()) {
    SqlStore store(std::move(db));
    loadDefaults(store, DefaultSources::builtIn(), clock.now());
    spdlog::info("fresh database: default title data, content files and news loaded");
  }
}

}  // namespace

int runServer(const ServerOptions& o) {
  const auto dataDir = prepareDataDir(o);
  const Clock clock(o.clockOffset);
  if (o.clockOffset != 0) spdlog::warn("the clock is offset by {} s (a test setting)", o.clockOffset);
  const auto secretPath = o.secretFile.empty() ? dataDir / "ticket-secret" : std::filesystem::path(o.secretFile);
  // The backend, chat and realtime are all given this signer, so the three work with one secret.
  const auto signer = TicketSigner::fromFile(secretPath);

  // Storage is opened only for the services that use it (realtime keeps its match records there).
  std::unique_ptr<SqliteCheckpointer> checkpointer;
  std::unique_ptr<WorkerPool<Store>> pool;
  std::unique_ptr<Backend> backend;
  if (o.runsBackend() || o.runsChat() || o.runsRealtime()) {
    const auto dbUrl = o.resolvedDb();
    prepareBackendDatabase(dbUrl, clock);
    const bool sqlite = !sqlitePath(dbUrl).empty();
    if (sqlite) checkpointer = std::make_unique<SqliteCheckpointer>(sqlitePath(dbUrl));
    // The factory opens a database connection of its own on each call. max keeps one worker when
    // the option is 0 or less.
    pool = std::make_unique<WorkerPool<Store>>(
        std::max(1, o.workers), [&] { return std::make_unique<SqlStore>(openDatabase(dbUrl, sqlite)); });
  }
  if (o.runsBackend()) {
    auto config = o.backend;
    if (config.commerceSecretFile.empty()) config.commerceSecretFile = (dataDir / "commerce-secret").string();
    backend = std::make_unique<Backend>(config, clock, signer, *pool);
  }
  std::unique_ptr<WorkerPool<social::SocialStore>> socialPool;
  std::unique_ptr<social::SocialService> socialService;
  if (o.runsSocial()) {
    const auto url = o.resolvedSocialDb();
    // The temporary database closes at the end of this statement, before the pool opens its own
    // connections.
    applyMigrations(*openDatabase(url), clock.now(), social::SocialStore::migrations());
    socialPool = std::make_unique<WorkerPool<social::SocialStore>>(
        std::max(1, o.socialWorkers), [&] { return std::make_unique<social::SocialStore>(openDatabase(url)); });
    social::SocialConfig sc;
    sc.signupOpen = o.socialSignup;
    sc.publicUrl = o.backend.publicUrl;
    // A backend login rate of 0 or less sets the social sign-in rate to 0 as well, so one option
    // covers both.
    if (o.backend.loginRatePerSecond <= 0) sc.signinRatePerSecond = 0;
    socialService = std::make_unique<social::SocialService>(sc, clock, *socialPool);
  }

  // One context per network thread: a context shared by several threads makes them contend on
  // its one reactor, and adds CPU without adding throughput.
  // The extra contexts outlive the first: its queue may still hold an accept whose new socket
  // belongs to one of them.
  std::vector<std::unique_ptr<net::io_context>> extraContexts;
  net::io_context io(1);
  std::vector<net::io_context*> contexts = {&io};
  // Counts from 1 because io is the first context: four network threads make three extra contexts,
  // and a setting of one or less makes none.
  for (int i = 1; i < o.networkThreads; ++i) {
    extraContexts.push_back(std::make_unique<net::io_context>(1));
    contexts.push_back(extraContexts.back().get());
  }
  std::optional<HttpServer> server;
  if (backend || socialService) {
    HttpOptions http;
    http.maxBodyBytes = o.maxBodyBytes;
    // One port: the identity provider answers under /social/, the backend everything else.
    server.emplace(io, parseListen(o.listen), http, [&](Request req, Responder respond) {
      // Tested first, because the backend takes whatever path is left. The /health answer below is
      // reached just when the social service runs without the backend.
      if (socialService && req.path.rfind("/social/", 0) == 0)
        return socialService->handle(std::move(req), std::move(respond));
      if (backend) return backend->handle(std::move(req), std::move(respond));
      if (req.path == "/health") return respond(Response::json(200, {{"ok", true}}));
      respond(errorResponse(404, "not_found", "no such address: " + req.path));
    });
    const auto at = server->localEndpoint();
    // Without a configured provider the backend asks the one in this process, on this port.
    if (backend && backend->config.socialUrl.empty()) {
      // An unspecified address is one to listen on, not to connect to, so loopback of the same
      // family stands in for it. IPv6 needs brackets before the port. The URL is set before
      // start(), so no request meets an empty one.
      const auto self = at.address().is_unspecified()
                            ? std::string(at.address().is_v6() ? "[::1]" : "127.0.0.1")
                            : (at.address().is_v6() ? "[" + at.address().to_string() + "]" : at.address().to_string());
      backend->config.socialUrl = "http://" + self + ":" + std::to_string(at.port()) + "/social";
    }
    server->spreadOver(contexts);
    server->start();
  }
  std::optional<ChatService> chat;
  if (o.runsChat()) {
    chat.emplace(io, chatEndpoint(o), o.chat, clock, signer, *pool);
    if (!o.realtime.redis.empty()) {
      std::string why;
      const auto redis = redis::Address::parse(o.realtime.redis, why);
      if (!redis) throw std::runtime_error("--redis: " + why);
      const auto at = chat->localEndpoint();
      // An unnamed node goes by its chat address with the port actually bound, which differs from
      // the configured one when that is 0.
      chat->joinCluster(*redis, o.realtime.nodeName.empty() ? at.address().to_string() + ":" + std::to_string(at.port())
                                                            : o.realtime.nodeName);
    }
    chat->start();
  }
  // The realtime service runs on its own threads, on its own port.
  std::unique_ptr<realtime::RealtimeService> rt;
  std::shared_ptr<realtime::MatchBook> matches;
  if (o.runsRealtime()) {
    auto options = o.realtime;
    if (options.listen.empty()) {
      // Realtime falls back to the main host and the next port, 8081 for 8080, while 0 stays 0. An
      // IPv6 host goes back into brackets because the result is text that must show where the port
      // begins.
      const auto http = parseListen(o.listen);
      const unsigned port = http.port() == 0 ? 0u : http.port() + 1u;
      options.listen = (http.address().is_v6() ? "[" + http.address().to_string() + "]" : http.address().to_string()) +
                       ":" + std::to_string(port);
    }
    matches = std::make_shared<realtime::MatchBook>(
        std::max(1, o.realtime.matchThreads),
        [&pool](MatchRecord record) {
          // Copied first, because record is moved into the posted task and the warning still needs
          // its id.
          const std::string id = record.id;
          if (!pool->post([record = std::move(record)](Store& s) { s.putMatchRecord(record); }))
            spdlog::warn("match {}: the store is busy; this revision of its record is not written", id);
        },
        [clock] { return clock.now(); });
    rt = std::make_unique<realtime::RealtimeService>(options, signer, clock, matches);
    rt->start();
  }

  // In-flight requests finish before the loop stops; new connections are refused at once. Chat
  // connections get a close frame and a moment to answer it.
  net::signal_set signals(io, SIGINT, SIGTERM);
  net::steady_timer drain(io);
  // Checks again every 10 ms through the timer, whose handler calls this same function object by
  // reference; it must therefore live until io.run() has returned.
  std::function<void(std::chrono::steady_clock::time_point)> waitForDrain = [&](auto until) {
    const auto now = std::chrono::steady_clock::now();
    const bool httpDone = !server || server->inFlight() == 0;
    // until lies 10 s after the signal, so until minus 9 s gives chat about 1 s to close, while
    // HTTP requests may take the full 10.
    const bool chatDone = !chat || chat->connections() == 0 || now > until - std::chrono::seconds(9);
    if ((httpDone && chatDone) || now > until) {
      io.stop();
      return;
    }
    drain.expires_after(std::chrono::milliseconds(10));
    drain.async_wait([&, until](boost::system::error_code) { waitForDrain(until); });
  };
  signals.async_wait([&](boost::system::error_code ec, int sig) {
    if (ec) return;
    spdlog::info("signal {}: finishing {} request(s), then stopping", sig, server ? server->inFlight() : 0);
    if (server) server->stopAccepting();
    if (chat) chat->stop();
    if (rt) rt->stop();
    // Comes after the services were told to stop, so the first check already sees no new
    // connections being accepted.
    waitForDrain(std::chrono::steady_clock::now() + std::chrono::seconds(10));
  });

  // One write, so a reader that stops after the first line never loses the others. The
  // backend's line stays first; the realtime line comes last.
  std::string lines;
  if (server) {
    const auto at = server->localEndpoint();
    lines += "listening http://" + at.address().to_string() + ":" + std::to_string(at.port()) + "\n";
    spdlog::info("{}{} on http://{}:{} with {} worker(s), data folder {}", backend ? "backend" : "",
                 socialService ? (backend ? " and social" : "social") : "", at.address().to_string(), at.port(),
                 o.workers, dataDir.string());
  }
  if (chat) {
    const auto at = chat->localEndpoint();
    lines += "chat ws://" + at.address().to_string() + ":" + std::to_string(at.port()) + "/chat\n";
    spdlog::info("chat on ws://{}:{}/chat", at.address().to_string(), at.port());
  }
  if (rt) {
    const auto at = rt->localEndpoint();
    lines += "realtime ws://" + at.address().to_string() + ":" + std::to_string(at.port()) + "\n";
    spdlog::info("realtime on ws://{}:{} with {} thread(s)", at.address().to_string(), at.port(), o.realtime.threads);
  }
  std::fwrite(lines.data(), 1, lines.size(), stdout);
  std::fflush(stdout);

  // The extra contexts run until the first one stops (after the drain), then stop too.
  std::vector<net::executor_work_guard<net::io_context::executor_type>> keepRunning;
  std::vector<std::thread> threads;
  for (auto& c : extraContexts) {
    // Without a guard, run() would return at once on a context that has no work yet, and
    // connections given to it later would go unserved.
    keepRunning.push_back(net::make_work_guard(*c));
    threads.emplace_back([&ctx = *c] { ctx.run(); });
  }
  // Blocks here, serving on this thread, until waitForDrain stops io.
  io.run();
  for (auto& c : extraContexts) c->stop();
  // The extra threads must be finished before the services their handlers use are taken down
  // below.
  for (auto& t : threads) t.join();
  // Realtime goes first because it feeds matches, which in turn posts its records to the pool.
  rt.reset();
  if (matches) matches->stop();  // its last records go to the store's pool before that stops
  if (backend) backend->stop();  // its outside steps hand their storage parts to the pool first
  if (pool) pool->stop();
  if (socialPool) socialPool->stop();
  spdlog::info("stopped");
  return 0;
}

}  // namespace orv::server
