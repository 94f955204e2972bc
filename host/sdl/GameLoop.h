#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/sdl/Canvas.h"
#include "host/sdl/FixedStepper.h"
#include "host/sdl/ImGuiLayer.h"
#include "host/sdl/LoopClock.h"
#include "host/sdl/Script.h"
#include "host/sdl/ScriptRunner.h"
#include "host/sdl/SdlPointer.h"
#include "host/sdl/SdlWindow.h"
#include "host/sdl/TopDownCamera.h"

union SDL_Event;

namespace orv::sdl {

// What the loop drives each frame. The game's composition in apps/orvanel implements it.
class IFrameApp {
 public:
  virtual ~IFrameApp() = default;
  // A window, key or text event (pointer events go to the pointer instead).
  virtual void OnEvent(const SDL_Event& e) { (void)e; }
  // Finished background work whose callbacks must run on the loop's thread.
  virtual void DrainCompletions() {}
  // One fixed simulation step of length seconds.
  virtual void FixedStep(float seconds) = 0;
  // The per-frame updates after the fixed steps: display, input, the computer, sequences.
  virtual void Update() = 0;
  // Draws the frame: the table on the canvas, then the menus through the UI toolkit.
  virtual void Draw(Canvas& canvas) = 0;
  // The game asks to end with this exit code.
  virtual std::optional<int> QuitRequested() const = 0;
  // Whether the frame shows the menus (for the launch-time figure).
  virtual bool ShowingMenus() const { return false; }
  // Whether the frame is one the benchmark times (asked after the frame's updates): the frames
  // before it, such as the loading pages, are drawn but not counted.
  virtual bool BenchFrame() const { return true; }
};

// The host loop: one thread, each frame polls events, applies the pointer, advances the loop's
// clock, drains completions, runs the fixed steps that are due, the per-frame updates and the
// drawing. Optionally runs a script and measures frame times.
class GameLoop : private IScriptTarget {
 public:
  struct Options {
    double speed = 1.0;
    std::vector<ScriptStep> script;
    bool hasScript = false;
    int benchFrames = 0;     // > 0: time this many frames, print the figures and stop
    double benchStartLimit = 60.0;  // seconds the benchmark waits for its first timed frame
    // The benchmark waits for the renderer to finish each phase's drawing before timing the next,
    // so the drawing phases' figures include the rendering (the frame itself then takes longer).
    bool benchSync = false;
    int maxFps = 60;         // frame cap when not benchmarking (0: none)
    double launchedAt = 0;   // SDL ticks in seconds when the process started
    std::function<void()> hostCompletions;  // the host's own finished work (sound made), each frame
  };

  // The parts of a frame that the benchmark times. The drawing phases only queue commands; the
  // renderer carries them out at Present unless the benchmark syncs each phase.
  enum class Phase { Update, Table, Hud, ImGui, Present, Count };

  GameLoop(SdlWindow& window, IFrameApp& app, const Options& options);
  ~GameLoop() override;

  // Runs until the game or the script quits or the window closes; returns the exit code.
  int Run();

  LoopClock& Clock() { return clock_; }
  SdlPointer& Pointer() { return pointer_; }
  TopDownCamera& Camera() { return camera_; }
  Canvas& GetCanvas() { return *canvas_; }
  ImGuiLayer& Ui() { return *imgui_; }
  // Frame times of the benchmark, milliseconds.
  const std::vector<double>& FrameTimes() const { return frameTimes_; }
  // Ends a phase of the frame's drawing: the time since the last phase ended counts for it. The
  // app marks the end of the table's drawing; the loop marks the rest.
  void EndPhase(Phase phase);

 private:
  void PointerDown(Vector2 viewport) override;
  void PointerMove(Vector2 viewport) override;
  void PointerUp(Vector2 viewport) override;
  bool Key(const std::string& name) override;
  bool Screenshot(const std::string& path, std::string& error) override;
  bool TextVisible(const std::string& text) const override;
  std::string VisibleSummary() const override;
  Vector2 ToPixel(Vector2 viewport) const;
  void PrintBench() const;
  // The q-quantile (0..1) of t, nearest rank.
  static double Percentile(std::vector<double> t, double q);

  SdlWindow& window_;
  IFrameApp& app_;
  Options options_;
  LoopClock clock_;
  FixedStepper stepper_;
  SdlPointer pointer_;
  TopDownCamera camera_;
  std::unique_ptr<Canvas> canvas_;
  std::unique_ptr<ImGuiLayer> imgui_;
  std::unique_ptr<ScriptRunner> script_;
  std::vector<std::string> pendingScreenshots_;
  int pendingKeyUp_ = 0;  // key code to release at the next frame, 0 none
  bool uiHasPointer_ = false;  // the current press began over the menus
  bool scriptFailed_ = false;
  bool launchReported_ = false;
  std::vector<double> frameTimes_;
  std::vector<double> phaseTimes_[static_cast<int>(Phase::Count)];  // per frame, milliseconds
  double phaseNow_[static_cast<int>(Phase::Count)] = {};  // this frame's, so far
  double phaseStart_ = 0.0;
};

}  // namespace orv::sdl
