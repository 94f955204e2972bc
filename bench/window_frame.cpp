// The table frame drawn offscreen at 1280x720 with SDL's software renderer: the static table, the
// sixteen balls with shadows and numbers, the cue stick, the aim guide and both player panels.
// No display is needed, so it runs anywhere; the game's --bench-frames times the real window.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "game/table/BallManager.h"
#include "game/table/TableLayout.h"
#include "host/sdl/Canvas.h"
#include "host/sdl/TableRenderer.h"
#include "host/sdl/TopDownCamera.h"

namespace {

using namespace orv;

void BM_TableFrame(benchmark::State& state) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  {
    sdl::Canvas canvas(renderer);
    sdl::TableRenderer table(canvas);
    sdl::TopDownCamera cam;
    cam.SetScreen(1280, 720);
    BallManager balls(TableLayout::Default());
    // A table after the break: the balls spread over the cloth.
    for (size_t i = 1; i < balls.balls.size(); ++i) {
      const float k = static_cast<float>(i);
      balls.balls[i].ball.position = {-0.45f + 0.06f * k, balls.balls[i].ball.position.y, -0.9f + 0.12f * k};
    }
    sdl::TableRenderer::Frame f;
    f.balls = &balls;
    f.dt = 1.0f / 60.0f;
    f.cue.visible = true;
    f.cue.pivot = balls.balls[0].ball.position;
    f.cue.yawDeg = 10.0f;
    f.cue.offset = -1.4f;
    f.guide.visible = true;
    f.guide.ghostBall = {0.1f, 0.8f, 0.3f};
    f.guide.line1 = {balls.balls[0].ball.position, f.guide.ghostBall, Vector3{0.3f, 0.8f, 0.5f}};
    f.guide.line2 = {Vector3{0.12f, 0.8f, 0.35f}, Vector3{0.2f, 0.8f, 0.7f}};
    const float panelW = 380.0f, panelH = 50.0f;
    for (auto _ : state) {
      table.Draw(cam, f);
      canvas.FillRoundedRect(10, 6, panelW, panelH, 14, sdl::Rgba{8, 12, 18, 200});
      canvas.FillRoundedRect(1280 - 10 - panelW, 6, panelW, panelH, 14, sdl::Rgba{8, 12, 18, 200});
      canvas.Text("Player 1 is breaking", 640, 120, 25, sdl::Rgba{255, 255, 255, 255}, sdl::Align::Centre, true);
      SDL_RenderPresent(renderer);
      canvas.EndFrame();
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_TableFrame)->Unit(benchmark::kMillisecond);

}  // namespace
