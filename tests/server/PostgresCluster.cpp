/*
 * Starts one PostgreSQL server on demand and keeps it for the suite. The first instance() call
 * finds the binaries, runs initdb and pg_ctl in a temporary folder and stores either the cluster
 * or the reason it failed; later calls return that same result until shutdown(). createDatabase()
 * hands out numbered databases on it, and shutdown() stops the server and deletes the folder.
 */
#include "PostgresCluster.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "ServerProcess.h"

namespace orv::servertest {
namespace {

std::unique_ptr<PostgresCluster> g_cluster;
std::string g_reason;
bool g_tried = false;

std::string findBin() {
  std::error_code ec;
  std::string best;
  for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
    const auto bin = e.path() / "bin";
    if (std::filesystem::exists(bin / "initdb") && std::filesystem::exists(bin / "pg_ctl") && bin.string() > best)
      best = bin.string();
  }
  return best;
}

// Runs a shell command as the postgres user when we are root (the server refuses to run as root).
int runAs(const std::string& cmd) {
  // The command is wrapped in single quotes for the inner shell, so cmd must not contain one
  // itself; double quotes, as in the pg_ctl options, pass through.
  const std::string full = geteuid() == 0 ? "runuser -u postgres -- sh -c '" + cmd + "'" : cmd;
  return std::system((full + " >/dev/null 2>&1").c_str());
}

}  // namespace

PostgresCluster* PostgresCluster::instance() {
  if (!g_tried) {
    // Set before the attempt, so a failed start is not repeated by each test that asks; g_reason
    // keeps the first answer.
    g_tried = true;
    std::unique_ptr<PostgresCluster> c(new PostgresCluster());
    if (c->start(g_reason)) g_cluster = std::move(c);
  }
  return g_cluster.get();
}

const std::string& PostgresCluster::reason() { return g_reason; }

void PostgresCluster::shutdown() {
  if (g_cluster) g_cluster->stop();
  g_cluster.reset();
}

bool PostgresCluster::start(std::string& why) {
  bin_ = findBin();
  if (bin_.empty()) {
    why = "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb; apt-get install postgresql)";
    return false;
  }
  if (geteuid() == 0 && !getpwnam("postgres")) {
    why = "running as root but there is no postgres user";
    return false;
  }
  dir_ = makeTempDir();
  // Under root, initdb runs as postgres and could not write into a folder that mkdtemp made for
  // root alone.
  if (geteuid() == 0 && std::system(("chown postgres " + dir_).c_str()) != 0) {
    why = "cannot hand " + dir_ + " to the postgres user";
    return false;
  }
  if (runAs(bin_ + "/initdb -D " + dir_ + "/data -A trust -U postgres --no-sync") != 0) {
    why = "initdb failed in " + dir_;
    return false;
  }
  // fsync off: a test cluster trades durability for speed.
  const std::string opts = "-k " + dir_ + " -c listen_addresses= -c fsync=off -c synchronous_commit=off";
  // -w waits until the server has started, so createDatabase() can connect straight after start()
  // returns.
  if (runAs(bin_ + "/pg_ctl -D " + dir_ + "/data -l " + dir_ + "/log -w -o \"" + opts + "\" start") != 0) {
    why = "pg_ctl start failed; see " + dir_ + "/log";
    return false;
  }
  return true;
}

void PostgresCluster::stop() {
  runAs(bin_ + "/pg_ctl -D " + dir_ + "/data -m fast -w stop");
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::string PostgresCluster::createDatabase() {
  const std::string name = "t" + std::to_string(++databases_);
  const std::string psql = bin_ + "/psql";
  if (runAs(psql + " -h " + dir_ + " -U postgres -d postgres -c \"CREATE DATABASE " + name + "\"") != 0)
    throw std::runtime_error("CREATE DATABASE failed");
  return "postgresql://postgres@/" + name + "?host=" + dir_;
}

}  // namespace orv::servertest
