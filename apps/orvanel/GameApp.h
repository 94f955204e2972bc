#pragma once
#include <memory>
#include <optional>
#include <string>

#include "apps/orvanel/MatchScene.h"
#include "apps/orvanel/Options.h"
#include "game/audio/AudioController.h"
#include "game/core/Scheduler.h"
#include "game/match/PassNPlayController.h"
#include "game/match/TutorialController.h"
#include "game/match/TutorialGameplay.h"
#include "host/sdl/GameLoop.h"
#include "host/sdl/SdlAudio.h"
#include "host/sdl/TableRenderer.h"

namespace orv::app {

// The game put together on the window: the menus ("UI"), a table scene on top of them for each
// match ("GamePlay", "GamePlayMultiplayer") or for the first-start tutorial ("Tutorial"), and
// the automation switches of the command line.
class GameApp final : public sdl::IFrameApp, public IPassAndPlayFee {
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
  bool ShowingMenus() const override { return scene_ == Scene::Menus && !loadingHome_; }

 private:
  enum class Scene { Menus, Match, Tutorial };

  // IPassAndPlayFee over the local wallet.
  int Chips() const override;
  int PracticeFee() const override;
  void DecreaseChipsByAmount(int amount) override;
  void ChargePassAndPlayFee(std::function<void()> startMatch, std::function<void()> openStore) override;

  void StartMatch(const MatchScene::Setup& setup);
  void StartTutorial();
  void LoadHome();
  void DrawMenus();
  void DrawTutorialUi();
  void Toast(const std::string& text, float seconds);

  Options options_;
  sdl::SdlAudio& audio_;
  sdl::GameLoop* loop_ = nullptr;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<AudioController> music_;
  std::unique_ptr<sdl::TableRenderer> table_;
  std::unique_ptr<BallManager> menuTable_;  // the racked table behind the menus
  std::unique_ptr<MatchScene> match_;
  std::unique_ptr<TutorialController> tutorialPage_;
  std::unique_ptr<TutorialGameplay> tutorial_;
  std::unique_ptr<PassNPlayController> passNPlay_;
  Scene scene_ = Scene::Menus;
  int page_ = 4;  // the pager's page; offline it stays on pass and play
  std::string toast_;
  double toastUntil_ = 0.0;
  double resultsShownAt_ = -1.0;
  bool tableObjectsShown_ = true;
  bool loadingHome_ = false;
  std::optional<int> quit_;
};

}  // namespace orv::app
