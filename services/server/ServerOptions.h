#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "backend/Backend.h"
#include "realtime/RealtimeOptions.h"
#include "chat/ChatConfig.h"

namespace orv::server {

struct ServerOptions {
  std::string listen = "127.0.0.1:8080";
  std::string dataDir;  // empty: $XDG_DATA_HOME/orvanel-server
  std::string db;       // empty: sqlite:DATA_DIR/backend.sqlite
  std::string secretFile;
  int workers = 4, networkThreads = 1;
  std::size_t maxBodyBytes = 64 * 1024;
  std::int64_t clockOffset = 0;
  std::string logLevel = "info";
  BackendConfig backend;
  realtime::RealtimeOptions realtime;
  std::string services = "all";  // "all", "backend", "realtime" or "chat"
  std::string chatListen;        // empty: --listen's host; its port + 2, or 0 when that is 0
  ChatConfig chat;

  std::filesystem::path resolvedDataDir() const;
  std::string resolvedDb() const;
};

// Creates the data folder (0700) when missing.
std::filesystem::path prepareDataDir(const ServerOptions& o);
int runServer(const ServerOptions& o);

}  // namespace orv::server
