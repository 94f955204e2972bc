#include "apps/orvanel/GameApp.h"

#include <SDL.h>
#include <imgui.h>

#include "apps/orvanel/Rack.h"
#include "game/table/BallManager.h"
#include "host/sdl/Ui.h"

namespace orv::app {

GameApp::GameApp(const Options& options, sdl::SdlAudio& audio) : options_(options), audio_(audio) {}
GameApp::~GameApp() = default;

void GameApp::Attach(sdl::GameLoop& loop) {
  loop_ = &loop;
  table_ = std::make_unique<sdl::TableRenderer>(loop.GetCanvas());
  balls_ = std::make_unique<BallManager>(StandardRack());
  if (options_.passAndPlay) StartPassAndPlay(options_.name1, options_.name2);
}

void GameApp::OnEvent(const SDL_Event& e) {
  if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE && scene_ == Scene::Match) LoadHome();
}

void GameApp::FixedStep(float seconds) { (void)seconds; }

void GameApp::Update() {}

void GameApp::StartPassAndPlay(const std::string& name1, const std::string& name2) {
  name1_ = name1;
  name2_ = name2;
  balls_->ReRack();
  table_->PotRail().Clear();
  scene_ = Scene::Match;
  PlaySound(SoundId::TurnBegin, 1.0f);
}

void GameApp::LoadHome() {
  scene_ = Scene::Menus;
  PlaySound(SoundId::MenuOpen, 1.0f);
}

void GameApp::Draw(sdl::Canvas& canvas) {
  sdl::TableRenderer::Frame f;
  f.balls = balls_.get();
  f.dt = loop_->Clock().DeltaTime();
  table_->Draw(loop_->Camera(), f);
  if (scene_ == Scene::Menus)
    DrawMenus();
  else
    DrawMatchHud(canvas);
}

void GameApp::DrawMenus() {
  ImGuiIO& io = ImGui::GetIO();
  const ImVec2 size(520, 360);
  ImGui::SetNextWindowPos(ImVec2((io.DisplaySize.x - size.x) * 0.5f, (io.DisplaySize.y - size.y) * 0.5f));
  ImGui::SetNextWindowSize(size);
  ImGui::Begin("##menus", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
  sdl::ui::CentredText("Orvanel Pool");
  ImGui::Separator();
  sdl::ui::Text("Pass and Play");
  sdl::ui::InputText("##n1", name1_, 24);
  sdl::ui::InputText("##n2", name2_, 24);
  if (sdl::ui::Button("PLAY##pnp", 200, 48)) {
    PlaySound(SoundId::MenuClick, 1.0f);
    StartPassAndPlay(name1_.empty() ? "Player 1" : name1_, name2_.empty() ? "Player 2" : name2_);
  }
  if (sdl::ui::Button("Quit##quit", 200, 40)) quit_ = 0;
  ImGui::End();
}

void GameApp::DrawMatchHud(sdl::Canvas& canvas) {
  const float w = loop_->Camera().ScreenWidth();
  canvas.FillRoundedRect(12, 8, 260, 44, 10, sdl::Rgba{0, 0, 0, 150});
  canvas.Text(name1_, 24, 18, 20, sdl::Rgba{255, 255, 255, 255});
  canvas.FillRoundedRect(w - 272, 8, 260, 44, 10, sdl::Rgba{0, 0, 0, 150});
  canvas.Text(name2_, w - 24, 18, 20, sdl::Rgba{255, 255, 255, 255}, sdl::Align::Right);
}

}  // namespace orv::app
