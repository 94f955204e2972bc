#pragma once
#include <memory>
#include <optional>
#include <string>

#include "apps/orvanel/Options.h"
#include "host/sdl/GameLoop.h"
#include "host/sdl/SdlAudio.h"
#include "host/sdl/TableRenderer.h"

namespace orv {
class BallManager;
}

namespace orv::app {

// The game put together on the window: the menus, the table scene on top of them, and the
// automation switches of the command line.
class GameApp final : public sdl::IFrameApp {
 public:
  GameApp(const Options& options, sdl::SdlAudio& audio);
  ~GameApp() override;

  // Called once the loop exists (the camera, pointer and clock are the loop's).
  void Attach(sdl::GameLoop& loop);

  void OnEvent(const SDL_Event& e) override;
  void FixedStep(float seconds) override;
  void Update() override;
  void Draw(sdl::Canvas& canvas) override;
  std::optional<int> QuitRequested() const override { return quit_; }
  bool ShowingMenus() const override { return scene_ == Scene::Menus; }

 private:
  enum class Scene { Menus, Match };

  void StartPassAndPlay(const std::string& name1, const std::string& name2);
  void LoadHome();
  void DrawMenus();
  void DrawMatchHud(sdl::Canvas& canvas);

  Options options_;
  sdl::SdlAudio& audio_;
  sdl::GameLoop* loop_ = nullptr;
  std::unique_ptr<sdl::TableRenderer> table_;
  std::unique_ptr<BallManager> balls_;
  Scene scene_ = Scene::Menus;
  std::string name1_ = "Player 1", name2_ = "Player 2";
  std::optional<int> quit_;
};

}  // namespace orv::app
