/*
 * Checks how a list of command-line words becomes an Options value: one test reads accepted
 * switches back field by field, the other passes unacceptable lists and looks for the reason in
 * the UsageError that ParseOptions throws.
 */
#include <gtest/gtest.h>

#include "apps/orvanel/Options.h"

namespace orv::app {
namespace {

TEST(Options, ReadsTheAutomationSwitches) {
  // The list begins with the first switch, with no program name before it. Switches take different
  // numbers of words, two for --pass-and-play and none for --autoplay, so a miscount would shift
  // what follows.
  const Options o = ParseOptions({"--data-dir", "/tmp/d", "--pass-and-play", "Ann", "Bo", "--speed", "8", "--autoplay",
                                  "--script", "s.txt", "--bench-frames", "300", "--bench-sync", "--size", "1920x1080"});
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_TRUE(o.passAndPlay);
  EXPECT_EQ(o.name1, "Ann");
  EXPECT_EQ(o.name2, "Bo");
  EXPECT_EQ(o.speed, 8.0);
  EXPECT_TRUE(o.autoplay);
  EXPECT_EQ(o.scriptPath, "s.txt");
  EXPECT_EQ(o.benchFrames, 300);
  EXPECT_TRUE(o.benchSync);
  EXPECT_EQ(o.width, 1920);
  EXPECT_EQ(o.height, 1080);
  // An empty list is accepted and leaves vsComputer false, so the true below comes from the
  // switch.
  EXPECT_FALSE(ParseOptions({}).vsComputer);
  EXPECT_TRUE(ParseOptions({"--vs-computer"}).vsComputer);
  const Options online = ParseOptions({"--online-room", "3", "--online-after", "2.5", "--autoplay"});
  EXPECT_EQ(online.onlineRoom, 3);
  EXPECT_EQ(online.onlineRoomAfter, 2.5);
}

TEST(Options, RejectsBadCommandLinesWithTheReason) {
  // Each row needs at least one word, because the failure message prints args[0]. 639x480 is tall
  // enough and misses only the minimum width, by one.
  const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
      {{"--speed"}, "--speed needs a factor"},
      {{"--speed", "fast"}, "needs a number"},
      {{"--speed", "0"}, "between 0.1 and 100"},
      {{"--speed", "1e9"}, "between 0.1 and 100"},
      {{"--pass-and-play", "Ann"}, "needs two names"},
      {{"--pass-and-play", "", "Bo"}, "cannot be empty"},
      {{"--bench-frames", "-3"}, "whole number"},
      {{"--bench-frames", "2.5"}, "whole number"},
      {{"--size", "big"}, "WIDTHxHEIGHT"},
      {{"--size", "10x10"}, "between 640x360"},
      {{"--size", "639x480"}, "between 640x360"},
      {{"--data-dir", ""}, "needs a folder"},
      {{"--vs-computer", "--pass-and-play", "A", "B"}, "cannot be combined"},
      {{"--bench-sync"}, "needs --bench-frames"},
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--online-room", "0"}, "needs a room id"},
      {{"--online-room", "1.5"}, "needs a room id"},
      {{"--online-room", "1", "--vs-computer"}, "cannot be combined with --vs-computer"},
      {{"--online-after", "3"}, "needs --online-room"},
      {{"--online-room", "1", "--online-after", "-1"}, "between 0 and 3600"},
  };
  for (const auto& [args, message] : bad) {
    try {
      ParseOptions(args);
      ADD_FAILURE() << "accepted " << args[0];
    } catch (const UsageError& e) {
      // The expected text may sit anywhere in the message, so its other wording can change freely.
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace orv::app
