#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "backend/Backend.h"
#include "realtime/RealtimeOptions.h"
#include "chat/ChatConfig.h"

namespace orv::server {

// Which services one process runs: every one (no command), or one named on the command line.
enum class Services { All, Backend, Social, Realtime, Chat };

struct ServerOptions {
  Services services = Services::All;
  std::string listen = "127.0.0.1:8080";
  std::string dataDir;  // empty: $XDG_DATA_HOME/orvanel-server
  std::string db;       // empty: sqlite:DATA_DIR/backend.sqlite
  std::string secretFile;
  int workers = 4, networkThreads = 2;
  std::size_t maxBodyBytes = 64 * 1024;
  std::int64_t clockOffset = 0;
  std::string logLevel = "info";
  BackendConfig backend;
  realtime::RealtimeOptions realtime;
  std::string chatListen;  // empty: --listen's host; its port + 2, or 0 when that is 0
  ChatConfig chat;
  // The identity provider: its own database (default DATA_DIR/social.sqlite) and workers.
  std::string socialDb;
  int socialWorkers = 2;
  bool socialSignup = true;

  bool runsBackend() const { return services == Services::All || services == Services::Backend; }
  bool runsSocial() const { return services == Services::All || services == Services::Social; }
  bool runsRealtime() const { return services == Services::All || services == Services::Realtime; }
  bool runsChat() const { return services == Services::All || services == Services::Chat; }
  std::filesystem::path resolvedDataDir() const;
  std::string resolvedDb() const;
  std::string resolvedSocialDb() const;
};

// Creates the data folder (0700) when missing.
std::filesystem::path prepareDataDir(const ServerOptions& o);
int runServer(const ServerOptions& o);

}  // namespace orv::server
