#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "backend/Backend.h"

namespace orv::server {

// Which services one process runs: every one (no command), or one named on the command line.
enum class Services { All, Backend, Social };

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
  // The identity provider: its own database (default DATA_DIR/social.sqlite) and workers.
  std::string socialDb;
  int socialWorkers = 2;
  bool socialSignup = true;

  bool runsBackend() const { return services != Services::Social; }
  bool runsSocial() const { return services != Services::Backend; }
  std::filesystem::path resolvedDataDir() const;
  std::string resolvedDb() const;
  std::string resolvedSocialDb() const;
};

// Creates the data folder (0700) when missing.
std::filesystem::path prepareDataDir(const ServerOptions& o);
int runServer(const ServerOptions& o);

}  // namespace orv::server
