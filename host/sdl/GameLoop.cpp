/*
 * Runs the program's frames on one thread until an exit code is set. Input is gathered first, from
 * SDL events and then from the optional script, before the pointer and clock advance; simulation
 * steps, the app's update, drawing and presenting follow in that order. The script acts on the
 * loop through the private target methods, which only queue work or report on drawn texts: keys
 * return through the SDL event queue, and screenshots wait until the frame is drawn. When
 * benchmarking, the time between successive EndPhase calls is charged to the phase being ended.
 */
#include "host/sdl/GameLoop.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "game/account/PersistentManager.h"
#include "game/platform/Engine.h"
#include "game/platform/Log.h"
#include "host/sdl/PngWriter.h"
#include "host/sdl/TextLog.h"

namespace orv::sdl {
namespace {
double Seconds() { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()); }
}  // namespace

GameLoop::GameLoop(SdlWindow& window, IFrameApp& app, const Options& options)
    : window_(window), app_(app), options_(options), clock_(options.speed) {
  canvas_ = std::make_unique<Canvas>(window.Renderer());
  imgui_ = std::make_unique<ImGuiLayer>(window.Window(), window.Renderer());
  if (options_.hasScript) script_ = std::make_unique<ScriptRunner>(options_.script);
  const float w = static_cast<float>(window.Width()), h = static_cast<float>(window.Height());
  camera_.SetScreen(w, h);
  pointer_.SetWindowSize(w, h);
  // The engine's globals point at members of this loop, so they are valid only while it lives; the
  // destructor takes them back.
  Engine::clock = &clock_;
  Engine::pointer = &pointer_;
  Engine::camera = &camera_;
}

GameLoop::~GameLoop() {
  // Each global is cleared only if it still points here, so a loop that has since installed its
  // own objects keeps them.
  if (Engine::clock == &clock_) Engine::clock = nullptr;
  if (Engine::pointer == &pointer_) Engine::pointer = nullptr;
  if (Engine::camera == &camera_) Engine::camera = nullptr;
}

// Script positions are fractions of the screen, so a script works at any window size: (0.5, 0.25)
// on 1280 x 720 becomes (640, 180).
Vector2 GameLoop::ToPixel(Vector2 viewport) const {
  return {viewport.x * camera_.ScreenWidth(), viewport.y * camera_.ScreenHeight()};
}

void GameLoop::PointerDown(Vector2 v) { pointer_.QueueDown(ToPixel(v)); }
void GameLoop::PointerMove(Vector2 v) { pointer_.QueueMove(ToPixel(v)); }
void GameLoop::PointerUp(Vector2 v) { pointer_.QueueUp(ToPixel(v)); }

bool GameLoop::Key(const std::string& name) {
  const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
  // An unknown name pushes nothing and leaves any pending release alone; the caller learns of it
  // from the result.
  if (key == SDLK_UNKNOWN) return false;
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  e.key.windowID = SDL_GetWindowID(window_.Window());
  // The script runs after the frame's events are polled, so this press is handled in the next
  // frame's poll, ahead of the release queued there.
  SDL_PushEvent(&e);
  pendingKeyUp_ = key;  // released in the next frame, so the menus see the key held once
  return true;
}

bool GameLoop::Screenshot(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "no path";
    return false;
  }
  pendingScreenshots_.push_back(path);  // taken once this frame is drawn
  return true;
}

// The script asks before the frame's drawing starts, so the answer concerns texts recorded by the
// previous frame.
bool GameLoop::TextVisible(const std::string& text) const { return VisibleTexts().Contains(text); }

std::string GameLoop::VisibleSummary() const {
  std::string out;
  for (const auto& t : VisibleTexts().Visible()) {
    if (t.size() < 2) continue;  // ball numbers and single letters say little
    if (!out.empty()) out += " | ";
    out += t;
  }
  return out.empty() ? "nothing" : out;
}

int GameLoop::Run() {
  double last = Seconds();
  std::optional<int> exitCode;
  const bool bench = options_.benchFrames > 0;
  const double runStart = last;
  while (!exitCode) {
    const double frameStart = Seconds();

    if (pendingKeyUp_ != 0) {
      SDL_Event e{};
      e.type = SDL_KEYUP;
      e.key.state = SDL_RELEASED;
      e.key.keysym.sym = pendingKeyUp_;
      e.key.keysym.scancode = SDL_GetScancodeFromKey(pendingKeyUp_);
      e.key.windowID = SDL_GetWindowID(window_.Window());
      SDL_PushEvent(&e);
      pendingKeyUp_ = 0;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) exitCode = scriptFailed_ ? 1 : 0;
      // The game going to the background may be the last thing it does: flush pending settings.
      if (e.type == SDL_APP_WILLENTERBACKGROUND || e.type == SDL_APP_TERMINATING ||
          (e.type == SDL_WINDOWEVENT &&
           (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)))
        PersistentManager::Save();
      // The camera and the pointer must get the same size together, since ToPixel scales by the
      // camera's screen and the result is queued on the pointer.
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        const float w = static_cast<float>(window_.Width()), h = static_cast<float>(window_.Height());
        camera_.SetScreen(w, h);
        pointer_.SetWindowSize(w, h);
      }
      // Events the pointer consumes stop here; the menus get the pointer's state through NewFrame
      // instead.
      if (pointer_.HandleEvent(e)) continue;
      imgui_->ProcessEvent(e);
      app_.OnEvent(e);
    }
    // A closed window ends the loop before the script, the updates or any drawing run again.
    if (exitCode) break;

    // Placed before pointer_.BeginFrame(), so presses and moves the script queues are there when
    // the pointer starts this frame.
    if (script_ && script_->GetState() == ScriptRunner::State::Running) {
      const auto state = script_->Frame(*this, clock_.Now());
      if (state == ScriptRunner::State::Failed) {
        std::fprintf(stderr, "orvanel: %s\n", script_->Error().c_str());
        scriptFailed_ = true;
        exitCode = 1;
        break;
      }
      if (state == ScriptRunner::State::Quit) {
        exitCode = 0;
        // Screenshots asked for just before the quit are still taken below.
      }
    }

    pointer_.BeginFrame();
    // Who owns a press is decided once, when it begins, and kept through the release: a drag that
    // starts on the menus stays theirs even when it leaves them, and one that starts on the table
    // is not taken over by a menu it crosses.
    if (pointer_.RawPressed()) uiHasPointer_ = imgui_->WantsPointer();
    pointer_.SetCaptured(uiHasPointer_);
    if (!pointer_.RawHeld() && !pointer_.RawReleased()) uiHasPointer_ = false;

    const double now = Seconds();
    // The time spent since the previous frame's reading goes to the clock, including any wait for
    // the frame cap.
    clock_.Advance(now - last);
    last = now;
    imgui_->NewFrame(pointer_);

    const double updateStart = Seconds();
    phaseStart_ = updateStart;
    for (double& t : phaseNow_) t = 0.0;
    if (options_.hostCompletions) options_.hostCompletions();
    app_.DrainCompletions();
    // Steps follow the loop clock's delta rather than the raw frame time, and the count may be
    // zero, in which case only Update runs.
    const int steps = stepper_.StepsDue(clock_.DeltaTime());
    for (int i = 0; i < steps; ++i) app_.FixedStep(static_cast<float>(stepper_.Step()));
    app_.Update();
    const bool timed = bench && app_.BenchFrame();
    EndPhase(Phase::Update);

    VisibleTexts().BeginFrame();
    SDL_Renderer* r = window_.Renderer();
    app_.Draw(*canvas_);  // the table's drawing starts by clearing the screen
    EndPhase(Phase::Hud);  // whatever the app drew after the table
    imgui_->Render();
    EndPhase(Phase::ImGui);

    // Pixels are read before presenting, because SDL does not guarantee the back buffer's contents
    // afterwards. One failed picture sets exit code 1, but the remaining ones are still tried.
    for (const auto& path : pendingScreenshots_) {
      std::vector<uint8_t> rgb;
      int w = 0, h = 0;
      std::string err;
      if (!window_.ReadPixels(rgb, w, h, err) || !WritePng(path, rgb, w, h)) {
        std::fprintf(stderr, "orvanel: screenshot '%s' failed%s%s\n", path.c_str(), err.empty() ? "" : ": ", err.c_str());
        scriptFailed_ = true;
        exitCode = 1;
      }
    }
    pendingScreenshots_.clear();
    phaseStart_ = Seconds();  // screenshots are not part of any phase
    SDL_RenderPresent(r);
    EndPhase(Phase::Present);
    if (timed)
      for (int i = 0; i < static_cast<int>(Phase::Count); ++i) phaseTimes_[i].push_back(phaseNow_[i]);
    canvas_->EndFrame();

    if (!launchReported_ && app_.ShowingMenus()) {
      launchReported_ = true;
      const double ms = (Seconds() - options_.launchedAt) * 1000.0;
      char line[96];
      std::snprintf(line, sizeof line, "Menus shown %.0f ms after launch", ms);
      Log().Info(line);
    }

    // An exit code already set by the script or a failed screenshot takes precedence, so the app
    // is not asked; a script failure then turns any code into 1.
    if (!exitCode) exitCode = app_.QuitRequested();
    if (exitCode && scriptFailed_) exitCode = 1;
    if (exitCode && script_ && script_->GetState() == ScriptRunner::State::Failed) exitCode = 1;

    const double frameEnd = Seconds();
    if (timed) {
      frameTimes_.push_back((frameEnd - frameStart) * 1000.0);
      if (static_cast<int>(frameTimes_.size()) >= options_.benchFrames) {
        PrintBench();
        // A code set earlier in this frame survives; otherwise a completed benchmark ends with 0.
        exitCode = exitCode.value_or(0);
      }
    } else if (bench) {
      // The limit applies only until the first timed frame; later untimed frames can last any
      // length.
      if (frameTimes_.empty() && frameEnd - runStart > options_.benchStartLimit && !exitCode) {
        std::fprintf(stderr, "orvanel: the benchmark's match did not start within %.0f seconds\n", options_.benchStartLimit);
        exitCode = 1;
      }
    } else if (options_.maxFps > 0) {
      const double budget = 1.0 / options_.maxFps - (frameEnd - frameStart);
      // At 60 frames a second a frame that took 10 ms leaves about 6.67 ms, truncated to a 6 ms
      // delay. Leftovers under half a millisecond are not waited for.
      if (budget > 0.0005) SDL_Delay(static_cast<Uint32>(budget * 1000.0));
    }
  }
  return *exitCode;
}

void GameLoop::EndPhase(Phase phase) {
  if (options_.benchFrames <= 0) return;
  // Drawing must finish before the time is read, or its cost would fall on a later phase. Present
  // is excluded.
  if (options_.benchSync && phase != Phase::Present) window_.FinishDrawing();
  const double now = Seconds();
  // Added rather than assigned, so a phase ended more than once in a frame collects all its parts.
  phaseNow_[static_cast<int>(phase)] += (now - phaseStart_) * 1000.0;
  phaseStart_ = now;
}

double GameLoop::Percentile(std::vector<double> t, double q) {
  if (t.empty()) return 0.0;
  std::sort(t.begin(), t.end());
  return t[std::min(t.size() - 1, static_cast<size_t>(q * static_cast<double>(t.size() - 1) + 0.5))];
}

void GameLoop::PrintBench() const {
  std::printf("frames %zu  median %.3f ms  p99 %.3f ms  max %.3f ms  renderer %s  %dx%d\n", frameTimes_.size(),
              Percentile(frameTimes_, 0.5), Percentile(frameTimes_, 0.99), Percentile(frameTimes_, 1.0),
              window_.RendererName().c_str(), window_.Width(), window_.Height());
  // Each phase's median is found on its own, so the figures need not add up to the median frame
  // time.
  auto median = [this](Phase p) { return Percentile(phaseTimes_[static_cast<int>(p)], 0.5); };
  std::printf("median per phase: update %.3f ms  table %.3f ms  hud %.3f ms  imgui %.3f ms  present %.3f ms  (%s)\n",
              median(Phase::Update), median(Phase::Table), median(Phase::Hud), median(Phase::ImGui), median(Phase::Present),
              options_.benchSync ? "each phase's rendering finished before the next" : "drawing phases queue, present renders");
  std::fflush(stdout);
}

}  // namespace orv::sdl
