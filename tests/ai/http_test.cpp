// The scripted HTTP client keeps the contract of the interface: completions only on the loop's
// drain, once each, never after a cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless/ScriptedHttp.h"

namespace orv {
namespace {

TEST(ScriptedHttp, CompletionsWaitForTheDrainAndRunOnce) {
  ScriptedHttp http;
  http.SetResponse("http://a/", ScriptedHttp::Status(404, "missing"));
  std::vector<std::string> got;
  http.Get("http://a/", [&](const HttpResponse& r) { got.push_back(std::to_string(r.responseCode) + r.text); });
  const HttpRequestId dropped = http.Get("http://b/", [&](const HttpResponse&) { got.push_back("b"); });
  http.Get("http://c/", [&](const HttpResponse& r) {
    got.push_back(r.isHttpError ? "error" : "c");
    // A request made from a completion waits for the next drain.
    http.Get("http://d/", [&](const HttpResponse&) { got.push_back("d"); });
  });
  EXPECT_TRUE(got.empty());
  http.Cancel(dropped);
  EXPECT_EQ(http.Deliver(), 2u);
  EXPECT_EQ(got, (std::vector<std::string>{"404missing", "c"}));  // an error page keeps its body
  EXPECT_EQ(http.Deliver(), 1u);
  EXPECT_EQ(got.back(), "d");
  EXPECT_EQ(http.Deliver(), 0u);
}

TEST(ScriptedHttp, OfflineFailsEveryRequestAtNetworkLevel) {
  ScriptedHttp http;
  http.SetResponse("http://a/", ScriptedHttp::Ok("fine"));
  http.SetOffline(true);
  HttpResponse seen;
  http.Get("http://a/", [&](const HttpResponse& r) { seen = r; });
  http.Deliver();
  EXPECT_TRUE(seen.isNetworkError);
  EXPECT_EQ(seen.responseCode, 0);
  EXPECT_FALSE(seen.error.empty());
}

}  // namespace
}  // namespace orv
