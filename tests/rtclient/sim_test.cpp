// orvanel-sim online-match as an outside check runs it: against a real server, JSON out.
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "RealtimeServer.h"

namespace orv::rtclienttest {
namespace {

// Runs the command through the shell and returns its exit code, or -1 when it could not be started
// or did not exit normally, for example when a signal ended it. The standard output replaces out,
// and error output is dropped so that it cannot mix with the JSON.
int RunCommand(const std::string& command, std::string& out) {
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) return -1;
  out.clear();
  char buf[4096];
  // Reads to the end of the stream before pclose waits for the child, which could otherwise block
  // on a full pipe. Appending by length keeps output of any size, 4096 bytes at a time.
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunSim(const std::string& args, std::string& out) {
  // The data directory is joined to its neighbours as adjacent string literals, so the macro must
  // expand to a literal.
  return RunCommand(std::string(ORVANEL_SIM_BIN) + " --data " ORVANEL_DATA_SOURCE_DIR " " + args, out);
}

TEST(OnlineMatchCommand, PlaysMatchesWithFaultsAndReportsThem) {
  RealtimeServer server;
  std::string out;
  ASSERT_EQ(RunSim("online-match --server " + server.HttpUrl() + " --realtime " + server.RealtimeUrl() +
                    " --seed 5 --count 2 --faults drop-both,lie-table --json",
                out),
            0)
      << out;
  const auto j = nlohmann::json::parse(out);
  EXPECT_EQ(j["matches"], 2);
  EXPECT_EQ(j["tablesAgreed"], 2);
  EXPECT_EQ(j["winnersAgreed"], 2);
  // More than two turns over two matches means that at least one match went beyond its first turn.
  EXPECT_GT(j["turns"].get<int>(), 2);
  EXPECT_GT(j["denials"].get<int>(), 0);
  EXPECT_EQ(j["rejoins"], 4);  // both seats, once a match
  EXPECT_TRUE(j["losses"].empty());
  ASSERT_EQ(j["coins"].size(), 2u);
  for (const auto& c : j["coins"]) EXPECT_EQ(c.size(), 2u);
  // The lying game's tables differ from the server's own re-simulation; the flags say which shot.
  ASSERT_TRUE(j["serverFlags"].is_array());
  // An empty list would pass the loop below without a single check, so it is ruled out first.
  EXPECT_FALSE(j["serverFlags"].empty());
  for (const auto& f : j["serverFlags"])
    EXPECT_NE(f.get<std::string>().find("the watcher's table differs from the server's re-simulation"), std::string::npos)
        << f;
  EXPECT_EQ(j["serverWinnersAgreed"], 2);
}

TEST(OnlineMatchCommand, TheServerRecordsTheShotsDigestsAndWinnerOfAWholeMatch) {
  RealtimeServer server;
  std::string out;
  ASSERT_EQ(RunSim("online-match --server " + server.HttpUrl() + " --realtime " + server.RealtimeUrl() + " --seed 3 --json",
                   out),
            0)
      << out;
  const auto j = nlohmann::json::parse(out);
  EXPECT_EQ(j["serverFlags"], nlohmann::json::array());
  EXPECT_EQ(j["serverWinnersAgreed"], 1);
  // The record is read by a second process on the same data directory while the test's server is
  // still running.
  const std::string id = j["matchIds"][0];
  ASSERT_EQ(RunCommand(std::string(ORVANEL_SERVER_BIN) + " --data-dir " + server.DataDir() + " admin match " + id, out), 0);
  const auto record = nlohmann::json::parse(out);
  EXPECT_EQ(record["matchId"], id);
  EXPECT_EQ(record["state"], "finished");
  EXPECT_EQ(record["ending"], "table");
  EXPECT_EQ(record["roomId"], 1);
  ASSERT_EQ(record["players"].size(), 2u);
  EXPECT_TRUE(record["winner"] == record["players"][0] || record["winner"] == record["players"][1]);
  // Every shot: the server's digest of its own replay is the watcher's, byte for byte.
  ASSERT_GT(record["shots"].size(), 1u);
  for (const auto& s : record["shots"]) {
    EXPECT_EQ(s["verdict"], "proceed") << s;
    EXPECT_EQ(s["agreed"], true) << s;
    // The length is checked as well as equality, since two empty digests would also be equal.
    EXPECT_EQ(s["server"].get<std::string>().size(), 16u) << s;
    EXPECT_EQ(s["server"], s["watcher"]) << s;
  }
}

// Each line has one fault: no server, a scheme that is not HTTP, an unknown fault name, and a seed
// that is not a number. No server is started, so exit code 2 has to come from the arguments
// themselves.
TEST(OnlineMatchCommand, BadInputExitsWithTwo) {
  std::string out;
  for (const char* args : {"online-match --seed 1", "online-match --server ftp://x:1 --seed 1",
                           "online-match --server http://127.0.0.1:1 --seed 1 --faults nope",
                           "online-match --server http://127.0.0.1:1 --seed x"})
    EXPECT_EQ(RunSim(args, out), 2) << args;
  EXPECT_EQ(RunSim("online-match --help", out), 0);
  EXPECT_NE(out.find("drop-shooter:SECONDS"), std::string::npos);
}

}  // namespace
}  // namespace orv::rtclienttest
