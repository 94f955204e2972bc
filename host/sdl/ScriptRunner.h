#pragma once
#include <string>
#include <vector>

#include "game/core/Vector3.h"
#include "host/sdl/Script.h"

namespace orv::sdl {

// What a script drives: the pointer, the keyboard, the screen and the visible texts.
class IScriptTarget {
 public:
  virtual ~IScriptTarget() = default;
  virtual void PointerDown(Vector2 viewport) = 0;  // viewport 0..1, origin top-left
  virtual void PointerMove(Vector2 viewport) = 0;
  virtual void PointerUp(Vector2 viewport) = 0;
  // Sends a key by its name ("Escape", "Return", "Space", "A"...); false for an unknown name.
  virtual bool Key(const std::string& name) = 0;
  // Saves the current frame as a PNG; false with a message when it cannot.
  virtual bool Screenshot(const std::string& path, std::string& error) = 0;
  virtual bool TextVisible(const std::string& text) const = 0;
  // The texts on screen, for the message of a failed expectation.
  virtual std::string VisibleSummary() const { return {}; }
};

// Runs a script one frame at a time on the loop's clock. Pointer, key and screenshot commands take
// one frame each, so the game sees every press, move and release in its own frame and a
// screenshot shows the state the commands before it left.
class ScriptRunner {
 public:
  enum class State { Running, Finished, Quit, Failed };

  explicit ScriptRunner(std::vector<ScriptStep> steps) : steps_(std::move(steps)) {}

  // Runs the steps due in this frame at loop time now (seconds).
  State Frame(IScriptTarget& target, double now);
  State GetState() const { return state_; }
  // Why the run failed, naming the script line.
  const std::string& Error() const { return error_; }

  static constexpr double EXPECT_TEXT_TIMEOUT = 5.0;  // loop-clock seconds

 private:
  void Fail(const ScriptStep& s, const std::string& what);

  std::vector<ScriptStep> steps_;
  size_t next_ = 0;
  bool started_ = false;  // the current step has begun waiting
  double startedAt_ = 0.0;
  int framesLeft_ = 0;
  State state_ = State::Running;
  std::string error_;
};

}  // namespace orv::sdl
