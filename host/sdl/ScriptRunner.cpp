/*
 * Works through the steps in order, keeping the current step's progress in members between frames.
 * One Frame call runs steps until one has to wait, one uses up the frame, or the state leaves
 * Running. From then on further calls do nothing but return that final state.
 */
#include "host/sdl/ScriptRunner.h"

namespace orv::sdl {

void ScriptRunner::Fail(const ScriptStep& s, const std::string& what) {
  state_ = State::Failed;
  error_ = "script line " + std::to_string(s.line) + ": " + what;
}

ScriptRunner::State ScriptRunner::Frame(IScriptTarget& target, double now) {
  using K = ScriptStep::Kind;
  while (state_ == State::Running) {
    if (next_ >= steps_.size()) {
      state_ = State::Finished;
      break;
    }
    const ScriptStep& s = steps_[next_];
    // Notes the time on the step's first visit only, so waits and timeouts count from when the
    // step was reached, not from the start of the script.
    if (!started_) {
      started_ = true;
      startedAt_ = now;
      framesLeft_ = s.frames;
    }
    bool done = true;
    bool yield = false;  // the step used up this frame
    switch (s.kind) {
      case K::Wait:
        done = now - startedAt_ >= s.seconds;
        break;
      case K::Frames:
        // With 2 frames, this call and the next one stop here; the third finds 0 left and goes
        // straight on to the following step. A count of 0 costs no frame.
        if (framesLeft_ > 0) {
          --framesLeft_;
          done = false;
        }
        break;
      case K::Press:
        target.PointerDown({s.x, s.y});
        yield = true;
        break;
      case K::Move:
        target.PointerMove({s.x, s.y});
        yield = true;
        break;
      case K::Release:
        target.PointerUp({s.x, s.y});
        yield = true;
        break;
      case K::Key:
        if (!target.Key(s.text)) Fail(s, "unknown key '" + s.text + "'");
        yield = true;
        break;
      case K::Screenshot: {
        std::string err;
        if (!target.Screenshot(s.text, err)) Fail(s, "screenshot failed: " + err);
        yield = true;  // the picture shows this frame, before any later command acts
        break;
      }
      case K::ExpectText:
        // The text is looked for before the time is checked, so one that appears right at the
        // deadline still passes.
        if (!target.TextVisible(s.text)) {
          if (now - startedAt_ >= EXPECT_TEXT_TIMEOUT)
            Fail(s, "no visible text contains \"" + s.text + "\" within 5 seconds; on screen: " + target.VisibleSummary());
          done = false;
        }
        break;
      case K::ExpectNoText:
        // Checked once, without a waiting period: a text still on screen now fails the script.
        if (target.TextVisible(s.text))
          Fail(s, "a visible text contains \"" + s.text + "\"; on screen: " + target.VisibleSummary());
        break;
      case K::Quit:
        state_ = State::Quit;
        break;
    }
    if (state_ != State::Running) break;
    if (!done) break;
    ++next_;
    started_ = false;
    if (yield) break;
  }
  return state_;
}

}  // namespace orv::sdl
