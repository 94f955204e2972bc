/*
 * Checks window scripts in two stages: ParseScript turns text into steps that remember their line,
 * and ScriptRunner carries them out against a target. The runner is called once a frame with the
 * loop's time, which these tests supply as plain numbers, so waits and timeouts pass without real
 * delay. A fake target records what the runner asks of it and decides which text counts as
 * visible. Errors are checked for the script line or the word at fault, in parsing and in running.
 */
#include <gtest/gtest.h>

#include <map>

#include "host/sdl/Script.h"
#include "host/sdl/ScriptRunner.h"

namespace orv::sdl {
namespace {

TEST(Script, ReadsEveryCommand) {
  const auto steps = ParseScript(
      "# a break\n\nwait 1.5\nframes 3\npress 0.1 0.9\r\nmove 0.5 0.5\nrelease 1 0\nkey Escape\n"
      "screenshot /tmp/a b.png\nexpect-text  It's your turn \nquit\n");
  ASSERT_EQ(steps.size(), 9u);
  using K = ScriptStep::Kind;
  EXPECT_EQ(steps[0].kind, K::Wait);
  EXPECT_DOUBLE_EQ(steps[0].seconds, 1.5);
  EXPECT_EQ(steps[0].line, 3);
  EXPECT_EQ(steps[1].frames, 3);
  EXPECT_EQ(steps[2].kind, K::Press);
  // This line ends in \r\n, and the carriage return must not spoil its last number.
  EXPECT_FLOAT_EQ(steps[2].y, 0.9f);
  EXPECT_EQ(steps[4].kind, K::Release);
  EXPECT_EQ(steps[5].text, "Escape");
  EXPECT_EQ(steps[6].text, "/tmp/a b.png");  // paths may hold spaces
  EXPECT_EQ(steps[7].text, "It's your turn");
  EXPECT_EQ(steps[8].kind, K::Quit);
}

TEST(Script, RejectsBadLinesNamingThem) {
  // Each text is paired with a part of its error. A range check written as two comparisons would
  // let NaN through, so "wait nan" has its own row.
  const std::map<std::string, std::string> bad = {
      {"wait", "line 1: 'wait' takes 1 argument"},
      {"wait soon", "line 1: seconds is not a number"},
      {"wait -1", "between 0 and 3600"},
      {"wait nan", "not a number"},
      {"frames 2.5", "whole number"},
      {"press 0.5", "takes 2 arguments"},
      {"press 1.2 0.5", "between 0 and 1"},
      {"\n\nmove 0.5 x", "line 3: y is not a number"},
      {"jump 1", "unknown command 'jump'"},
      {"screenshot", "needs a file path"},
      {"expect-text   ", "needs the text"},
      {"quit now", "takes 0 arguments"},
  };
  for (const auto& [text, message] : bad) {
    try {
      ParseScript(text);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << text << " -> " << e.what();
    }
  }
  EXPECT_THROW(LoadScript("/nonexistent/script.txt"), ScriptError);
}

// Logs the calls that act on the window, so order and count can be checked; TextVisible only
// searches the text a test has put in visible. Key refuses the single name "Nope", which gives a
// test its failing key.
struct FakeTarget : IScriptTarget {
  std::vector<std::string> log;
  std::string visible;
  void PointerDown(Vector2 v) override { log.push_back("down " + std::to_string(v.x)); }
  void PointerMove(Vector2) override { log.push_back("move"); }
  void PointerUp(Vector2) override { log.push_back("up"); }
  bool Key(const std::string& name) override {
    log.push_back("key " + name);
    return name != "Nope";
  }
  bool Screenshot(const std::string& path, std::string&) override {
    log.push_back("shot " + path);
    return true;
  }
  bool TextVisible(const std::string& text) const override { return visible.find(text) != std::string::npos; }
};

TEST(ScriptRunner, GivesEachPointerCommandItsOwnFrameAndWaitsOnTheLoopClock) {
  ScriptRunner run(ParseScript("press 0.25 0.5\nmove 0.3 0.5\nrelease 0.3 0.5\nwait 2\nscreenshot s.png\nframes 2\nquit"));
  FakeTarget t;
  double now = 0.0;
  std::vector<size_t> perFrame;
  // Log sizes are noted after each frame, so 1, 2, 3 means one pointer call per frame. The clock
  // moves in steps of 0.5, which a double holds exactly: press at 0, move at 0.5, release at 1.0.
  while (run.Frame(t, now) == ScriptRunner::State::Running) {
    perFrame.push_back(t.log.size());
    now += 0.5;
    // Ends the test after 200 frames if the script never finishes.
    ASSERT_LT(now, 100.0);
  }
  EXPECT_EQ(run.GetState(), ScriptRunner::State::Quit);
  ASSERT_GE(perFrame.size(), 3u);
  EXPECT_EQ(perFrame[0], 1u);  // down
  EXPECT_EQ(perFrame[1], 2u);  // move
  EXPECT_EQ(perFrame[2], 3u);  // up
  EXPECT_EQ(t.log[3], "shot s.png");
  // The wait began at t = 1.5 and the screenshot came once 2 loop seconds had passed.
  EXPECT_GE(now, 3.5);
}

TEST(ScriptRunner, ExpectTextHoldsWhenTheTextAppearsAndFailsAfterFiveSeconds) {
  {
    ScriptRunner run(ParseScript("expect-text is breaking"));
    FakeTarget t;
    EXPECT_EQ(run.Frame(t, 0.0), ScriptRunner::State::Running);
    EXPECT_EQ(run.Frame(t, 4.9), ScriptRunner::State::Running);
    t.visible = "Anna is breaking";
    EXPECT_EQ(run.Frame(t, 4.95), ScriptRunner::State::Finished);
  }
  {
    ScriptRunner run(ParseScript("\nexpect-text YOU WIN!"));
    FakeTarget t;
    t.visible = "YOU LOSE";
    // Starting at 10 shows that the five seconds run from the step's first frame and not from time
    // zero: 14.99 is still inside, 15.0 is the limit itself.
    EXPECT_EQ(run.Frame(t, 10.0), ScriptRunner::State::Running);
    EXPECT_EQ(run.Frame(t, 14.99), ScriptRunner::State::Running);
    EXPECT_EQ(run.Frame(t, 15.0), ScriptRunner::State::Failed);
    EXPECT_NE(run.Error().find("line 2"), std::string::npos);
    EXPECT_NE(run.Error().find("YOU WIN!"), std::string::npos);
  }
  {
    // The absence of a text is checked in the frame it is reached, without waiting.
    ScriptRunner run(ParseScript("expect-no-text MAIN MENU\nexpect-no-text Loading"));
    FakeTarget t;
    t.visible = "Loading...";
    EXPECT_EQ(run.Frame(t, 0.0), ScriptRunner::State::Failed);
    EXPECT_NE(run.Error().find("line 2"), std::string::npos);
  }
}

TEST(ScriptRunner, UnknownKeyFailsTheRun) {
  ScriptRunner run(ParseScript("key Nope\nquit"));
  FakeTarget t;
  // The refused key ends the run in the same frame, and the quit after it does not hide the
  // failure.
  EXPECT_EQ(run.Frame(t, 0.0), ScriptRunner::State::Failed);
  EXPECT_NE(run.Error().find("unknown key 'Nope'"), std::string::npos);
}

}  // namespace
}  // namespace orv::sdl
