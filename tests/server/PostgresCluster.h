#pragma once
// A throw-away PostgreSQL server for the suite: initdb and pg_ctl in a temporary folder, on a
// unix socket in that folder (no TCP port), as the postgres user when the tests run as root.
#include <string>

namespace orv::servertest {

class PostgresCluster {
 public:
  // The shared cluster of this test run, started on first use; null when PostgreSQL is absent
  // (reason() says why).
  static PostgresCluster* instance();
  static const std::string& reason();
  static void shutdown();

  // A new empty database; answers its postgresql:// address.
  std::string createDatabase();

 private:
  PostgresCluster() = default;
  bool start(std::string& why);
  void stop();
  std::string bin_, dir_;
  int databases_ = 0;
};

}  // namespace orv::servertest
