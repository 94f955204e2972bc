// The game's config.json: the connectivity check's address and its errors; fields read apart.
#include <gtest/gtest.h>

#include "game/account/LocalConfig.h"
#include "game/ai/AIDependencies.h"
#include "host/headless/MemoryFiles.h"
#include "tests/store/TestSupport.h"

namespace orv {
namespace {

// Until a test calls Config() there is no config.json, which the "no file" checks rely on, so they
// come first. Assigning through the reference changes what the next LocalConfig call reads.
class LocalConfigTest : public ::testing::Test {
 protected:
  std::string& Config() { return mem.files.files[LocalConfig::FILE_NAME]; }
  ScopedMemoryFiles mem;
  test::CapturedLog log;
};

TEST_F(LocalConfigTest, PingUrlIsReadWhenItIsAWebAddress) {
  EXPECT_EQ(LocalConfig::PingUrl(), DEFAULT_PING_URL) << "no file";
  // A missing field means the default without any error. The scheme is matched in either case, and
  // the address comes back as written, capitals included.
  const std::pair<const char*, const char*> cases[] = {
      {R"({})", DEFAULT_PING_URL},
      {R"({"cueFilePassword": "a-longer-local-password"})", DEFAULT_PING_URL},
      {R"({"pingUrl": "http://127.0.0.1:41937/"})", "http://127.0.0.1:41937/"},
      {R"({"pingUrl": "HTTPS://status.example.org/ping?x=1"})", "HTTPS://status.example.org/ping?x=1"},
  };
  for (auto [text, url] : cases) {
    Config() = text;
    EXPECT_EQ(LocalConfig::PingUrl(), url) << text;
  }
  EXPECT_TRUE(log.errors.empty());
}

TEST_F(LocalConfigTest, MalformedPingUrlIsLoggedAndTheDefaultUsed) {
  const std::pair<const char*, const char*> cases[] = {
      {"{not json", "not a JSON object"},
      {"[\"http://a/\"]", "not a JSON object"},
      {R"({"pingUrl": 8080})", "pingUrl is not a text"},
      {R"({"pingUrl": null})", "pingUrl is not a text"},
      {R"({"pingUrl": {"url": "http://a/"}})", "pingUrl is not a text"},
      {R"({"pingUrl": ""})", "is not an http:// or https:// address"},
      {R"({"pingUrl": "example.com"})", "is not an http:// or https:// address"},
      {R"({"pingUrl": "ftp://example.com/"})", "is not an http:// or https:// address"},
      {R"({"pingUrl": "file:///etc/passwd"})", "is not an http:// or https:// address"},
      {R"({"pingUrl": "http://"})", "is not an http:// or https:// address"},
      {R"({"pingUrl": "https:///status"})", "is not an http:// or https:// address"},
      {R"({"pingUrl": "http://exa mple.com/"})", "is not an http:// or https:// address"},
  };
  for (auto [text, message] : cases) {
    Config() = text;
    log.errors.clear();
    EXPECT_EQ(LocalConfig::PingUrl(), DEFAULT_PING_URL) << text;
    // Exactly one error is logged for a bad value, naming the file, the cause and the address used
    // instead.
    ASSERT_EQ(log.errors.size(), 1u) << text;
    EXPECT_NE(log.errors[0].find(message), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find(std::string("config.json: ")), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find(std::string("using the default connectivity check address ") + DEFAULT_PING_URL),
              std::string::npos)
        << log.errors[0];
  }
}

TEST_F(LocalConfigTest, RejectedValueIsQuotedSoControlCharactersCannotReachTheLog) {
  // In this raw string the escapes are JSON's, so parsing turns them into a real line break and a
  // real escape character. The log must show them escaped again, or one value could spread over
  // several log lines.
  Config() = R"({"pingUrl": "http://a\nb/\u001b[2J"})";
  EXPECT_EQ(LocalConfig::PingUrl(), DEFAULT_PING_URL);
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find(R"("http://a\nb/\u001b[2J")"), std::string::npos) << log.errors[0];
  EXPECT_EQ(log.errors[0].find('\n'), std::string::npos);
  EXPECT_EQ(log.errors[0].find('\x1b'), std::string::npos);
}

TEST_F(LocalConfigTest, OneBadFieldDoesNotSpoilTheOther) {
  Config() = R"({"pingUrl": 5, "cueFilePassword": "a-longer-local-password"})";
  // A field is checked when it is asked for, so the bad pingUrl stays unreported until PingUrl()
  // is called.
  EXPECT_EQ(LocalConfig::CueFilePassword(), "a-longer-local-password");
  EXPECT_TRUE(log.errors.empty());
  EXPECT_EQ(LocalConfig::PingUrl(), DEFAULT_PING_URL);
  EXPECT_EQ(log.errors.size(), 1u);

  Config() = R"({"pingUrl": "http://127.0.0.1:9/", "cueFilePassword": "short"})";
  log.errors.clear();
  EXPECT_EQ(LocalConfig::PingUrl(), "http://127.0.0.1:9/");
  EXPECT_TRUE(log.errors.empty());
  EXPECT_EQ(LocalConfig::CueFilePassword(), LocalConfig::DEFAULT_CUE_FILE_PASSWORD);
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

TEST_F(LocalConfigTest, RealtimeAddressIsConfiguredOrTheOneNextToTheServer) {
  // Where orvanel-server runs the realtime service unless told otherwise: the next port.
  const std::pair<const char*, const char*> next[] = {
      {"http://127.0.0.1:8080", "ws://127.0.0.1:8081"}, {"HTTP://game.example:9000/", "ws://game.example:9001"},
      {"http://127.0.0.1", ""}, {"http://127.0.0.1:65535", ""}, {"http://127.0.0.1:80/api", ""},
      {"https://127.0.0.1:8080", ""}, {"http://127.0.0.1:8x", ""}};
  for (auto [server, ws] : next) EXPECT_EQ(LocalConfig::RealtimeUrlNextTo(server), ws) << server;
  EXPECT_EQ(LocalConfig::RealtimeUrl(), "ws://127.0.0.1:8081") << "no file: next to the default server";
  // Without a realtimeUrl the address follows the configured server, 7000 to 7001; the next case
  // shows that an explicit one wins.
  Config() = R"({"serverUrl": "http://10.0.0.2:7000"})";
  EXPECT_EQ(LocalConfig::RealtimeUrl(), "ws://10.0.0.2:7001");
  Config() = R"({"serverUrl": "http://10.0.0.2:7000", "realtimeUrl": "ws://10.0.0.3:9999"})";
  EXPECT_EQ(LocalConfig::RealtimeUrl(), "ws://10.0.0.3:9999");
  EXPECT_TRUE(log.errors.empty());
  // These texts hold no serverUrl, so the fallback is the port next to the default server. The log
  // is not cleared between rounds, so the three errors counted below are one per bad value.
  for (const char* bad : {R"({"realtimeUrl": 5})", R"({"realtimeUrl": "http://a:1"})", R"({"realtimeUrl": "ws://"})"}) {
    Config() = bad;
    EXPECT_EQ(LocalConfig::RealtimeUrl(), "ws://127.0.0.1:8081") << bad;
  }
  ASSERT_EQ(log.errors.size(), 3u);
  EXPECT_NE(log.errors[0].find("realtimeUrl is not a ws:// address"), std::string::npos) << log.errors[0];
}

}  // namespace
}  // namespace orv
