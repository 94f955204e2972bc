/*
 * Turns the command line of orvanel-server into one of three outcomes: a load run, an operator
 * command or a running server. CLI11 writes the parsed values through references into
 * ServerOptions, AdminCommand and the two bench option structs, so these must outlive the parse,
 * and nothing may read them before it. After the parse, the subcommands' parsed() flags decide
 * which struct goes to which runner. The runner's return value becomes that of serverMain.
 */
#include "server/ServerMain.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "chat/ChatBench.h"
#include "server/Admin.h"
#include "server/Bench.h"
#include "server/ServerOptions.h"

namespace orv::server {

namespace {

// Binds the options that matter to a running service to fields of o. CLI11 keeps references to
// those fields after this function returns, so o must stay in place until the parse is over.
// capture_default_str copies the field's value at this moment into the help text, so a default
// changed after this call would not show there.
void addRunOptions(CLI::App& app, ServerOptions& o) {
  app.add_option("--listen", o.listen, "HOST:PORT to accept on; port 0 picks a free one")->capture_default_str();
  // CLI::Range includes both ends: 1 and 256 pass, while 0 or 257 is a parse error that ends the
  // program before a service starts. The check applies to values given on the command line, not to
  // the initial value, so a new default has to be kept within the range by hand.
  app.add_option("--workers", o.workers, "storage worker threads (each with its own database connection)")
      ->capture_default_str()
      ->check(CLI::Range(1, 256));
  app.add_option("--threads", o.networkThreads, "network threads (they never block)")
      ->capture_default_str()
      ->check(CLI::Range(1, 64));
  // The help shows 65536, from the initialiser 64 * 1024.
  app.add_option("--max-body", o.maxBodyBytes, "largest request body in bytes; larger ones get 413")
      ->capture_default_str();
  app.add_option("--login-rate", o.backend.loginRatePerSecond,
                 "logins per second per client address (0: no limit); more get 429")
      ->capture_default_str();
  app.add_option("--login-burst", o.backend.loginBurst, "logins at once per client address")->capture_default_str();
  app.add_option("--ticket-lifetime", o.backend.ticketLifetimeSeconds, "seconds a session ticket stays valid")
      ->capture_default_str();
  // No default is captured here, because the fallback depends on each request's Host and has no
  // fixed value to print. The other options whose default is described in words likewise get it
  // from something else, such as the data folder or --listen.
  app.add_option("--public-url", o.backend.publicUrl,
                 "base of content download addresses (default: http:// and the request's Host)");
  // Range takes a single type for both limits, so the zero is written as std::int64_t to match the
  // constant; a plain 0 would be deduced as int and not compile.
  app.add_option("--starting-coins", o.backend.startingCoins, "\"CH\" a new account opens with (one ledger row)")
      ->capture_default_str()
      ->check(CLI::Range(std::int64_t{0}, kMaxStartingCoins));
  app.add_option("--country", o.backend.defaultCountry,
                 "country code for players whose login carries no X-Country header (default: unknown)");
  app.add_option("--social-url", o.backend.socialUrl,
                 "the identity provider the backend checks social access tokens with (default: the social service "
                 "of this process, http://LISTEN/social)");
  app.add_option("--ad-seconds", o.backend.adSeconds, "length of a rewarded advertisement in seconds")
      ->capture_default_str()
      ->check(CLI::Range(1, 120));
  // Zero is allowed here, unlike for --ad-seconds, so an operator can set a day's paid
  // advertisements to none.
  app.add_option("--ads-per-day", o.backend.adsPerDay, "rewarded advertisements that pay per player and UTC day")
      ->capture_default_str()
      ->check(CLI::Range(0, 1000));
  app.add_option("--social-db", o.socialDb,
                 "the identity provider's database: sqlite:PATH (default DATA_DIR/social.sqlite) or postgresql://...");
  // Registered with add_option and not add_flag, so it expects a value after it and does not work
  // as a bare switch.
  app.add_option("--social-signup", o.socialSignup, "whether the identity provider takes sign-ups (POST /social/v1/signup)")
      ->capture_default_str();
  // The field is a signed 64-bit number, so a negative value moves the clock back.
  app.add_option("--clock-offset", o.clockOffset, "TEST ONLY: seconds added to the server's clock");
  app.add_option("--chat-listen", o.chatListen,
                 "HOST:PORT of the chat service (default: --listen's host and its port + 2; port 0 when --listen's is 0)");
  app.add_option("--chat-rate", o.chat.ratePerSecond,
                 "frames per second a chat connection may send (0: no limit); more are read later")
      ->capture_default_str();
  app.add_option("--chat-burst", o.chat.burst, "frames a chat connection may send at once")->capture_default_str();
  app.add_option("--chat-max-text", o.chat.maxTextChars, "characters in a chat text")->capture_default_str();
  app.add_option("--chat-history", o.chat.historyLines, "world-chat lines a subscriber receives")->capture_default_str();
  app.add_option("--chat-push-poll-ms", o.chat.pushPollMilliseconds, "how often the push outbox is read")
      ->capture_default_str()
      ->check(CLI::Range(10, 60000));

  // The alias only shortens the lines below. CLI11 binds to the fields of o.realtime themselves,
  // so it does no harm that rt ends with this function.
  auto& rt = o.realtime;
  app.add_option("--realtime-listen", rt.listen, "HOST:PORT of the realtime WebSocket service (default: --listen's host, its port + 1; 0 picks a free one)");
  app.add_option("--realtime-threads", rt.threads, "realtime network threads")->capture_default_str()->check(CLI::Range(1, 64));
  app.add_option("--realtime-match-threads", rt.matchThreads, "threads that re-simulate the matches' strokes")
      ->capture_default_str()
      ->check(CLI::Range(1, 64));
  app.add_option("--player-ttl-ms", rt.maxPlayerTtlMs,
                 "longest time a dropped player's seat is held; rooms asking for more get this")
      ->capture_default_str();
  app.add_option("--empty-room-ttl-ms", rt.maxEmptyRoomTtlMs,
                 "longest time an empty room is kept; rooms asking for more get this")
      ->capture_default_str();
  app.add_option("--seat-queue-max", rt.seatQueueMax,
                 "messages kept per seat for a rejoin; an absent seat whose queue overflows is given up")
      ->capture_default_str()
      ->check(CLI::Range(1, 1000000));
  // The upper limit 1 << 20 is 1048576 bytes, or 1 MiB.
  app.add_option("--realtime-max-message", rt.maxMessageBytes, "longest realtime message in bytes")
      ->capture_default_str()
      ->check(CLI::Range(64, 1 << 20));
  app.add_option("--realtime-conns-per-address", rt.maxConnectionsPerAddress,
                 "realtime connections per client address (0: no limit)")
      ->capture_default_str();
  app.add_option("--realtime-max-connections", rt.maxConnections, "realtime connections in all")->capture_default_str();
  app.add_option("--realtime-msg-rate", rt.messageRate, "messages per second per realtime connection (0: no limit)")
      ->capture_default_str();
  app.add_option("--realtime-msg-burst", rt.messageBurst, "messages at once per realtime connection")
      ->capture_default_str();
  app.add_option("--realtime-auth-timeout-ms", rt.authTimeoutMs, "time a new connection has to authenticate")
      ->capture_default_str();
  app.add_option("--realtime-idle-timeout-ms", rt.idleTimeoutMs,
                 "a connection silent this long (pings answered count as traffic) is closed")
      ->capture_default_str();
  app.add_option("--server-time-offset-ms", rt.serverTimeOffsetMs,
                 "TEST ONLY: milliseconds added to the realtime server time (to see it wrap)");
  app.add_option("--redis", rt.redis,
                 "redis://HOST:PORT: run as a node of a cluster that shares rooms, lobby, chat and presence "
                 "through this Redis (docs/deploy.md); without it this process alone holds them");
  app.add_option("--node-name", rt.nodeName, "this node's name in the cluster (default: its realtime HOST:PORT)");
  app.add_option("--public-address", rt.publicAddress,
                 "HOST:PORT that clients are sent to for this node's realtime rooms (default: its realtime address)");
}

}  // namespace

// Returns the process's exit code. The steps have a fixed order: declare every option, parse, run
// a load tool if one was asked for, set up logging, then run an operator command or the server. An
// option added after the parse would be unknown to it.
int serverMain(int argc, char** argv) {
  ServerOptions o;
  CLI::App app{
      "orvanel-server: the hosted services of Orvanel Pool.\n"
      "Without a command it runs every service: backend (HTTP/1.1 + JSON on --listen; docs/backend-api.md) with\n"
      "social, the small identity provider under /social/ on the same port; realtime (WebSocket match rooms on\n"
      "--realtime-listen; docs/realtime-protocol.md) and chat (WebSocket; docs/chat-protocol.md). Once it accepts\n"
      "connections it prints \"listening http://HOST:PORT\" as the first line on standard output, then\n"
      "\"chat ws://HOST:PORT/chat\", then \"realtime ws://HOST:PORT\"; a WebSocket service run alone prints only\n"
      "its own line. Logs go to standard error. SIGINT or SIGTERM stops it after the requests in flight are\n"
      "answered and the WebSocket connections are closed.\n"
      "Data: --data-dir (default $XDG_DATA_HOME/orvanel-server, i.e. ~/.local/share/orvanel-server) holds the\n"
      "ticket secret (mode 0600) and, by default, the SQLite database backend.sqlite (WAL).\n"
      "--db sqlite:PATH or postgresql://USER@HOST/DB (libpq). A fresh database gets the schema and the\n"
      "default title data, content files and news."};
  // Set before any subcommand exists, because CLI11 gives each new subcommand its parent's help
  // flags at creation.
  app.set_help_all_flag("--help-all", "help for every command");
  app.add_option("--data-dir", o.dataDir, "the server's data folder");
  app.add_option("--db", o.db, "database address: sqlite:PATH (default DATA_DIR/backend.sqlite) or postgresql://...");
  app.add_option("--secret-file", o.secretFile, "ticket secret file (default DATA_DIR/ticket-secret); share it between nodes");
  app.add_option("--log-level", o.logLevel, "trace, debug, info, warn, error or off")->capture_default_str();
  // The run options sit on the top-level app and not on the service commands, so they are the same
  // for all services together and for one alone.
  addRunOptions(app, o);
  // Fallthrough hands an option that a subcommand does not know to its parent. In "admin --db
  // sqlite:x.sqlite player data p7", admin has no --db, so the app takes it and sets o.db.
  // Subcommands copy the setting when they are created, so this has to come before them; bench and
  // chat-bench get it that way without a call of their own.
  app.fallthrough();

  auto* backendCmd = app.add_subcommand("backend", "run only the backend service");
  backendCmd->fallthrough();
  auto* realtimeCmd = app.add_subcommand("realtime", "run only the realtime service (needs the ticket secret, no database)");
  realtimeCmd->fallthrough();
  auto* chatCmd = app.add_subcommand("chat", "run only the chat service (its first line: chat ws://HOST:PORT/chat)");
  chatCmd->fallthrough();
  auto* socialCmd = app.add_subcommand("social", "run only the identity provider (under /social/)");
  socialCmd->fallthrough();

  AdminCommand admin;
  auto* adminCmd = app.add_subcommand("admin", "operator commands on the database (the server need not run)");
  adminCmd->fallthrough();
  // Exactly one subcommand is needed, here and in each group below. A bare "admin" or "admin
  // reward" is thus a parse error, and the dispatch after the parse can count on finding one
  // complete command. The top-level app has no such rule, since no command means running every
  // service.
  adminCmd->require_subcommand(1);
  auto* title = adminCmd->add_subcommand("title-data", "title data")->require_subcommand(1)->fallthrough();
  auto* titleSet = title->add_subcommand("set", "set KEY to VALUE")->fallthrough();
  // Positional values land in locals first and are copied to admin.args after the parse. The
  // locals are declared in this scope, not in a helper, because CLI11 writes to them during the
  // parse.
  std::string key, value;
  // CLI11 fills positionals in the order they are added: "set motd hello" gives key "motd" and
  // value "hello". Swapping these two lines would swap the arguments.
  titleSet->add_option("key", key)->required();
  titleSet->add_option("value", value)->required();
  titleSet->add_option("--visibility", admin.visibility,
                       "public (readable before login), internal (players with a ticket), secret (never served)")
      ->capture_default_str();
  auto* titleGet = title->add_subcommand("get", "print title data (all, or the KEYs)")->fallthrough();
  std::vector<std::string> keys;
  // Not required, so "get" alone leaves the list empty, which stands for all title data.
  titleGet->add_option("keys", keys);
  auto* content = adminCmd->add_subcommand("content", "content files")->require_subcommand(1)->fallthrough();
  auto* contentPut = content->add_subcommand("put", "store FILE as the content file NAME")->fallthrough();
  std::string name, file;
  contentPut->add_option("name", name)->required();
  // ExistingFile is tested during the parse, so a missing path or a folder is reported before the
  // database is touched.
  contentPut->add_option("file", file)->required()->check(CLI::ExistingFile);
  contentPut->add_option("--type", admin.contentType, "content type (default from the name's extension)");
  auto* news = adminCmd->add_subcommand("news", "title news")->require_subcommand(1)->fallthrough();
  auto* newsAdd = news->add_subcommand("add", "publish a news item")->fallthrough();
  newsAdd->add_option("--id", admin.newsId, "news id (default: random)");
  newsAdd->add_option("--title", admin.title)->required();
  newsAdd->add_option("--body", admin.body, "the body: JSON {\"validDays\", \"expiryDate\", \"body\"}")->required();
  newsAdd->add_option("--at", admin.at, "publication time, e.g. 2024-01-08T12:00:00Z (default: now)");
  auto* player = adminCmd->add_subcommand("player", "players")->require_subcommand(1)->fallthrough();
  auto* playerData = player->add_subcommand("data", "print a player's profile, currency and data")->fallthrough();
  // Shared by "player data", "reward grant" and "reward list". That works because one run parses
  // only one of them.
  std::string playerId;
  playerData->add_option("player-id", playerId)->required();
  auto* matchCmd = adminCmd->add_subcommand("match", "print a match's record: shots, digests, flags, winner")->fallthrough();
  std::string matchId;
  matchCmd->add_option("match-id", matchId)->required();

  auto* reward = adminCmd->add_subcommand("reward", "a player's rewards (claimed in the game's reward popup)")
                     ->require_subcommand(1)
                     ->fallthrough();
  // Input is split in two: the player id goes through admin.args, while the options write straight
  // to admin's reward fields. For "grant p7 --id r1 --name Gift", args becomes {"p7"} and rewardId
  // is "r1".
  auto* rewardGrant = reward->add_subcommand("grant", "give PLAYER_ID an unclaimed reward")->fallthrough();
  rewardGrant->add_option("player-id", playerId)->required();
  rewardGrant->add_option("--id", admin.rewardId, "the reward's id, unique among the player's rewards")->required();
  rewardGrant->add_option("--name", admin.rewardName, "its title in the popup")->required();
  rewardGrant->add_option("--description", admin.rewardDescription, "its line under the title");
  rewardGrant->add_option("--coins", admin.rewardCoins, "coins paid on claim")->capture_default_str();
  rewardGrant->add_option("--xp", admin.rewardXp, "experience given on claim")->capture_default_str();
  auto* rewardList = reward->add_subcommand("list", "print PLAYER_ID's rewards")->fallthrough();
  rewardList->add_option("player-id", playerId)->required();

  auto* socialAdmin = adminCmd->add_subcommand("social", "the identity provider's accounts")->require_subcommand(1)->fallthrough();
  auto* socialAdd = socialAdmin->add_subcommand("add", "create the account NAME with PASSWORD")->fallthrough();
  std::string socialName, socialPassword;
  socialAdd->add_option("name", socialName)->required();
  // The length in this text is not checked by the parser; any password given is passed on to
  // runAdmin.
  socialAdd->add_option("password", socialPassword, "at least 6 characters (use a throw-away one on shared machines: "
                                                    "command lines are visible to other users)")
      ->required();
  socialAdd->add_option("--friend", admin.friends, "an existing account that becomes a friend (repeatable)");
  socialAdd->add_option("--picture", admin.picture, "the picture's address (default: the provider's generated picture)");

  auto* analyticsCmd = adminCmd->add_subcommand("analytics", "print analytics events as JSON, oldest first")->fallthrough();
  analyticsCmd->add_option("--event", admin.eventName, "only events of this name (default: every name)");
  analyticsCmd->add_option("--from", admin.from, "recorded at or after, e.g. 2024-01-08T00:00:00Z (default: ever)");
  analyticsCmd->add_option("--to", admin.to, "recorded before (default: no end)");
  analyticsCmd->add_option("--limit", admin.limit, "at most this many")->capture_default_str()->check(CLI::Range(1, 1000000));

  BenchOptions bench;
  auto* benchCmd = app.add_subcommand("bench", "a bounded load run against a running server (loopback)");
  benchCmd->add_option("--url", bench.url, "the server's address")->capture_default_str();
  // IsMember makes an unknown mode a parse error, so runBench sees one of these four words,
  // provided the default is one of them.
  benchCmd->add_option("--mode", bench.mode,
                       "login (device logins creating accounts), mix (player-data reads and writes in turn), read or write")
      ->check(CLI::IsMember({"login", "mix", "read", "write"}))
      ->capture_default_str();
  benchCmd->add_option("--connections", bench.connections, "keep-alive connections")
      ->check(CLI::Range(1, 1000))
      ->capture_default_str();
  // The limits are floating point, so fractions of a second such as 0.5 are accepted.
  benchCmd->add_option("--seconds", bench.seconds, "length of the run")->check(CLI::Range(0.1, 60.0))->capture_default_str();
  benchCmd->add_option("--rate", bench.rate,
                       "open loop: requests per second over all connections, timed from their scheduled sends "
                       "(default 0: closed loop)")
      ->check(CLI::Range(0.0, 1e6));
  benchCmd->add_option("--server-pid", bench.serverPid, "the server's process id, to report its CPU time per request");

  ChatBenchOptions chatBench;
  auto* chatBenchCmd = app.add_subcommand(
      "chat-bench", "a bounded chat load run against a running server (loopback; start it with --chat-rate 0 --login-rate 0)");
  chatBenchCmd->add_option("--url", chatBench.url, "the backend's address")->capture_default_str();
  chatBenchCmd->add_option("--chat", chatBench.chat, "the chat service's HOST:PORT")->capture_default_str();
  chatBenchCmd->add_option("--listeners", chatBench.listeners, "connections listening to the world channel")
      ->check(CLI::Range(1, 20000))
      ->capture_default_str();
  chatBenchCmd->add_option("--pairs", chatBench.pairs, "friends exchanging private messages")
      ->check(CLI::Range(1, 1000))
      ->capture_default_str();
  chatBenchCmd->add_option("--seconds", chatBench.seconds, "length of each phase")
      ->check(CLI::Range(0.1, 60.0))
      ->capture_default_str();
  chatBenchCmd->add_option("--window", chatBench.window, "world lines in flight at once")
      ->check(CLI::Range(1, 10000))
      ->capture_default_str();
  // The app has a --threads too, for the server's network threads. A subcommand looks among its
  // own options before falling through, so after "chat-bench" the name sets chatBench.threads and
  // leaves o.networkThreads alone.
  chatBenchCmd->add_option("--threads", chatBench.threads, "the client's network threads")
      ->check(CLI::Range(1, 64))
      ->capture_default_str();

  // On a parse error, and also for --help, this macro prints the message and returns from
  // serverMain with CLI11's exit code. Code below it can rely on required values being present and
  // on the checks having passed.
  CLI11_PARSE(app, argc, argv);
  // The load tools are clients of a server that is already running. They return before logging is
  // set up and get only their own struct, so server options accepted through fallthrough, such as
  // --db or --log-level, do not reach them.
  if (benchCmd->parsed()) return runBench(bench);
  if (chatBenchCmd->parsed()) return runChatBench(chatBench);

  // Logs go to standard error because standard output carries the "listening" lines, which the
  // help promises in a fixed order, and what the admin commands print.
  auto logger = spdlog::stderr_color_mt("orvanel-server");
  spdlog::set_default_logger(logger);
  // Comes after the default logger is replaced, so that the level applies to the new one. spdlog's
  // from_str returns "off" for a name it does not know.
  spdlog::set_level(spdlog::level::from_str(o.logLevel));

  try {
    if (adminCmd->parsed()) {
      // Tests the innermost commands, since their parent groups count as parsed too. The comma
      // operator puts both assignments under one condition. Commands without args, news-add and
      // analytics, have all their input in admin's fields already. A new admin command needs a
      // branch here as well as its declaration above, or admin.what keeps its initial value.
      if (titleSet->parsed()) admin.what = "title-data-set", admin.args = {key, value};
      else if (titleGet->parsed()) admin.what = "title-data-get", admin.args = keys;
      else if (contentPut->parsed()) admin.what = "content-put", admin.args = {name, file};
      else if (newsAdd->parsed()) admin.what = "news-add";
      else if (playerData->parsed()) admin.what = "player-data", admin.args = {playerId};
      else if (matchCmd->parsed()) admin.what = "match", admin.args = {matchId};
      else if (rewardGrant->parsed()) admin.what = "reward-grant", admin.args = {playerId};
      else if (rewardList->parsed()) admin.what = "reward-list", admin.args = {playerId};
      else if (socialAdd->parsed()) admin.what = "social-add", admin.args = {socialName, socialPassword};
      else if (analyticsCmd->parsed()) admin.what = "analytics";
      return runAdmin(o, admin);
    }
    // With no service command o.services keeps its initial value. These tests are not chained with
    // else, so if several commands were parsed the last match would win: backend and chat together
    // give Chat.
    if (backendCmd->parsed()) o.services = Services::Backend;
    if (socialCmd->parsed()) o.services = Services::Social;
    if (realtimeCmd->parsed()) o.services = Services::Realtime;
    if (chatCmd->parsed()) o.services = Services::Chat;
    return runServer(o);
  } catch (const std::exception& e) {
    // Reported twice on purpose of reach: the log line is dropped when --log-level is off, but the
    // line written to std::cerr still appears.
    spdlog::error("{}", e.what());
    std::cerr << "orvanel-server: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace orv::server
