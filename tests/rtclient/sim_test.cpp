// orvanel-sim online-match as an outside check runs it: against a real server, JSON out.
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "RealtimeServer.h"

namespace orv::rtclienttest {
namespace {

int RunSim(const std::string& args, std::string& out) {
  FILE* p = popen((std::string(ORVANEL_SIM_BIN) + " --data " ORVANEL_DATA_SOURCE_DIR " " + args + " 2>/dev/null").c_str(), "r");
  if (!p) return -1;
  out.clear();
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
  EXPECT_GT(j["turns"].get<int>(), 2);
  EXPECT_GT(j["denials"].get<int>(), 0);
  EXPECT_EQ(j["rejoins"], 4);  // both seats, once a match
  EXPECT_TRUE(j["losses"].empty());
  ASSERT_EQ(j["coins"].size(), 2u);
  for (const auto& c : j["coins"]) EXPECT_EQ(c.size(), 2u);
  EXPECT_TRUE(j.contains("serverFlags"));
}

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
