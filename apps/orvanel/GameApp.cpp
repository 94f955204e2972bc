#include "apps/orvanel/GameApp.h"

#include <SDL.h>
#include <imgui.h>

#include <fstream>
#include <random>
#include <sstream>

#include "apps/orvanel/OfflineStart.h"
#include "game/account/GameConfig.h"
#include "game/audio/MusicCatalogue.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/RoomData.h"
#include "game/economy/RoomFees.h"
#include "game/match/TutorialManager.h"
#include "game/platform/Device.h"
#include "game/platform/Log.h"
#include "game/account/GameConfig.h"
#include "game/account/PersistentConstants.h"
#include "game/account/PersistentManager.h"
#include "game/table/TableLayout.h"
#include "host/sdl/Ui.h"
#include "host/store/DataFolder.h"

namespace orv::app {

GameApp::GameApp(const Options& options, sdl::SdlAudio& audio) : options_(options), audio_(audio) {}

GameApp::~GameApp() {
  match_.reset();
  tutorial_.reset();
  music_.reset();
}

void GameApp::Attach(sdl::GameLoop& loop) {
  loop_ = &loop;
  scheduler_ = std::make_unique<Scheduler>(loop.Clock());
  table_ = std::make_unique<sdl::TableRenderer>(loop.GetCanvas());
  menuTable_ = std::make_unique<BallManager>(TableLayout::Default());
  InitOffline();

  std::vector<MusicData> tracks;
  std::ifstream in(ShippedDataFolder() / "Music.json", std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string error;
  if (!ParseMusicCatalogue(ss.str(), tracks, error)) Log().Error("Music catalogue unreadable: " + error);
  auto rng = std::make_shared<std::mt19937>(std::random_device{}());
  const bool tutorial = !PersistentManager::HasKey(PersistentConstants::TutorialComplete) && !options_.passAndPlay && !options_.vsComputer;
  music_ = std::make_unique<AudioController>(*scheduler_, tracks,
                                             [rng] { return std::uniform_real_distribution<double>(0.0, 1.0)(*rng); }, tutorial);

  PassNPlayHooks hooks;
  hooks.startGameWithNames = [this](const std::string& a, const std::string& b) {
    MatchScene::Setup s;
    s.name1 = a;
    s.name2 = b;
    StartMatch(s);
  };
  hooks.openStore = [this] { Toast("You do not have enough Chips", 3.0f); };
  hooks.toast = [this](const std::string& t, float s) { Toast(t, s); };
  hooks.playUISFX = [](int id) { AudioController::PlayUISFX(id); };
  passNPlay_ = std::make_unique<PassNPlayController>(*this, hooks);
  passNPlay_->Open(false);

  if (options_.passAndPlay) {
    MatchScene::Setup s;
    s.name1 = options_.name1;
    s.name2 = options_.name2;
    s.autoplay = options_.autoplay;
    StartMatch(s);
  } else if (options_.vsComputer) {
    MatchScene::Setup s;
    s.mode = GameModes::PlayOnline;
    s.vsComputer = true;
    s.autoplay = options_.autoplay;
    s.name1 = PersistentManager::GetString(PersistentConstants::Username, "Player1");
    s.name2 = "Computer";
    StartMatch(s);
  } else if (tutorial) {
    StartTutorial();
  }
}

int GameApp::Chips() const { return InventoryManagementSystem::Instance().Chips(); }
int GameApp::PracticeFee() const {
  const auto rooms = GameConfig::Instance().roomData;
  return rooms ? rooms->PracticeFee() : 0;
}
void GameApp::DecreaseChipsByAmount(int amount) { InventoryManagementSystem::Instance().DecreaseChipsByAmount(amount); }
void GameApp::ChargePassAndPlayFee(std::function<void()> startMatch, std::function<void()> openStore) {
  const auto rooms = GameConfig::Instance().roomData;
  if (!rooms) {
    startMatch();
    return;
  }
  orv::ChargePassAndPlayFee(*rooms, startMatch, openStore);
}

void GameApp::Toast(const std::string& text, float seconds) {
  toast_ = text;
  toastUntil_ = loop_->Clock().Now() + seconds;
}

void GameApp::StartMatch(const MatchScene::Setup& setup) {
  tutorial_.reset();
  tutorialPage_.reset();
  match_.reset();
  table_->PotRail().Clear();
  Device().KeepScreenAwake(true, 0.0f);
  if (setup.mode == GameModes::PassAndPlay) {
    // The banners of a pass-and-play match name the players by the configured names.
    GameConfig::Instance().SetPlayer1Name(setup.name1);
    GameConfig::Instance().SetPlayer2Name(setup.name2);
  }
  const auto& cam = loop_->Camera();
  match_ = std::make_unique<MatchScene>(setup, *scheduler_, cam.ScreenWidth(), cam.ScreenHeight());
  match_->Start(loop_->Clock().Now());
  scene_ = Scene::Match;
  resultsShownAt_ = -1.0;
  if (music_) music_->StartShuffling();
}

void GameApp::StartTutorial() {
  TutorialManager::Reset();
  MatchScene::Setup s;
  s.mode = GameModes::Practice;
  s.tutorial = true;
  s.name1 = PersistentManager::GetString(PersistentConstants::Username, "Player1");
  s.name2 = "";
  match_.reset();
  const auto& cam = loop_->Camera();
  Device().KeepScreenAwake(true, 0.0f);
  match_ = std::make_unique<MatchScene>(s, *scheduler_, cam.ScreenWidth(), cam.ScreenHeight());
  tutorialPage_ = std::make_unique<TutorialController>([this] { LoadHome(); }, [] { return GameConfig::Instance().GraphicSettings(); },
                                                       [](int g) { GameConfig::Instance().SetGraphicsSettings(g); });
  TutorialTableHooks hooks;
  hooks.ballPredicted = [this] { return match_ && match_->Guide().ballPredicted; };
  hooks.cueStruck = [this] { return match_ && match_->Cue().isHit; };
  hooks.setCueAngle = [this](float deg) {
    if (match_) match_->Cue().SetAimDirection(DirectionOfYaw(deg));
  };
  hooks.showTableObjects = [this](bool show) { tableObjectsShown_ = show; };
  tutorial_ = std::make_unique<TutorialGameplay>(*scheduler_, *tutorialPage_, hooks);
  match_->SetTutorialHooks([this] { if (tutorial_) tutorial_->OnTutorialComplete(); },
                           [this] { if (tutorialPage_) tutorialPage_->OnTurnEnd(); });
  match_->Start(loop_->Clock().Now());
  tableObjectsShown_ = false;
  scene_ = Scene::Tutorial;
}

void GameApp::LoadHome() {
  // Leaving the table scene: the loading screen for 2 + 1 seconds, then the menus come back and
  // the match controller's state is cleared.
  if (loadingHome_) return;
  loadingHome_ = true;
  scheduler_->After(3.0, [this] {
    loadingHome_ = false;
    tutorial_.reset();
    tutorialPage_.reset();
    match_.reset();
    table_->PotRail().Clear();
    Device().KeepScreenAwake(false, 37.0f);
    scene_ = Scene::Menus;
    page_ = 4;
    passNPlay_->Open(false);
    AudioController::PlayUISFX(2);
  });
}

void GameApp::OnEvent(const SDL_Event& e) {
  if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE && match_ && scene_ == Scene::Match) match_->TogglePause();
}

void GameApp::FixedStep(float seconds) {
  (void)seconds;
  if (match_) match_->FixedStep();
}

void GameApp::Update() {
  scheduler_->Update();
  const auto& cam = loop_->Camera();
  if (match_) match_->Update(loop_->Pointer(), cam.ScreenWidth(), cam.ScreenHeight());
  if (tutorial_) {
    tutorial_->Update(loop_->Clock().DeltaTime(), &loop_->Pointer());
    // The page's frame-rate check runs on real seconds, not the loop's faster clock.
    tutorialPage_->Update(static_cast<float>(loop_->Clock().DeltaTime() / loop_->Clock().Speed()));
  }
  if (match_ && match_->WantsHome()) LoadHome();
  if (match_ && match_->ResultsShown()) {
    if (resultsShownAt_ < 0.0) resultsShownAt_ = loop_->Clock().Now();
    // Autoplay without a script ends once the results page has been on screen for a moment.
    if (options_.autoplay && options_.scriptPath.empty() && loop_->Clock().Now() - resultsShownAt_ > 4.0) quit_ = 0;
  }
}

void GameApp::Draw(sdl::Canvas& canvas) {
  const auto& cam = loop_->Camera();
  const float dt = loop_->Clock().DeltaTime();
  if (match_) {
    match_->Draw(canvas, *table_, cam, dt, scene_ != Scene::Tutorial || tableObjectsShown_);
    if (scene_ == Scene::Tutorial)
      DrawTutorialUi();
    else
      match_->DrawUi();
  } else {
    sdl::TableRenderer::Frame f;
    f.balls = menuTable_.get();
    f.dt = dt;
    table_->Draw(cam, f);
    DrawMenus();
  }
  if (music_ && music_->Popup().visible) {
    const auto& p = music_->Popup();
    const std::string line = p.songName + " - " + p.artistName;
    const float w = canvas.MeasureText(line, 16).x + 30.0f;
    canvas.FillRoundedRect(cam.ScreenWidth() - w - 12.0f, cam.ScreenHeight() - 44.0f, w, 32.0f, 10.0f, sdl::Rgba{0, 0, 0, 170});
    canvas.Text(line, cam.ScreenWidth() - w + 3.0f, cam.ScreenHeight() - 38.0f, 16, sdl::Rgba{230, 230, 230, 255});
  }
  if (loadingHome_) {
    canvas.FillRect(0, 0, cam.ScreenWidth(), cam.ScreenHeight(), sdl::Rgba{8, 12, 18, 235});
    canvas.Text("Loading...", cam.ScreenWidth() * 0.5f, cam.ScreenHeight() * 0.45f, 32, sdl::Rgba{255, 255, 255, 255},
                sdl::Align::Centre, true);
  }
  if (!toast_.empty() && loop_->Clock().Now() < toastUntil_) {
    const float w = canvas.MeasureText(toast_, 20).x + 40.0f;
    canvas.FillRoundedRect((cam.ScreenWidth() - w) * 0.5f, cam.ScreenHeight() - 90.0f, w, 40.0f, 12.0f, sdl::Rgba{0, 0, 0, 200});
    canvas.Text(toast_, cam.ScreenWidth() * 0.5f, cam.ScreenHeight() - 81.0f, 20, sdl::Rgba{255, 255, 255, 255}, sdl::Align::Centre);
  }
}

void GameApp::DrawMenus() {
  ImGuiIO& io = ImGui::GetIO();
  const ImVec2 size(560, 400);
  const ImGuiWindowFlags fixed = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
  ImGui::SetNextWindowPos(ImVec2((io.DisplaySize.x - size.x) * 0.5f, (io.DisplaySize.y - size.y) * 0.5f));
  ImGui::SetNextWindowSize(size);
  ImGui::Begin("##menus", nullptr, fixed);
  sdl::ui::CentredText("Orvanel Pool");
  sdl::ui::TextColoured("Offline: sign in to play online", 0.7f, 0.7f, 0.7f);
  ImGui::Separator();
  // The pager: offline every page but pass and play is greyed and the pager stays there.
  const char* pages[5] = {"Leaderboards", "Store", "Rooms", "Events", "Pass and Play"};
  for (int i = 0; i < 5; ++i) {
    if (i > 0) ImGui::SameLine();
    const bool online = i != 4;
    if (online) ImGui::BeginDisabled();
    if (sdl::ui::Button(std::string(pages[i]) + "##page" + std::to_string(i))) page_ = i;
    if (online) ImGui::EndDisabled();
  }
  ImGui::Separator();
  sdl::ui::Text("Pass and Play");
  const PassNPlayView& v = passNPlay_->View();
  std::string n1 = v.player1Name, n2 = v.player2Name;
  if (sdl::ui::InputText("##name1", n1, 24)) passNPlay_->Player1NameChanged(n1);
  const bool editing1 = ImGui::IsItemActive();
  if (sdl::ui::InputText("##name2", n2, 24)) passNPlay_->Player2NameChanged(n2);
  const bool editing2 = ImGui::IsItemActive();
  passNPlay_->SetEditingField(editing1 ? 0 : editing2 ? 1 : -1);
  sdl::ui::Text("Entry: " + std::to_string(PracticeFee()) + " Chips    Wallet: " + std::to_string(Chips()) + " Chips");
  if (!v.playInteractable) ImGui::BeginDisabled();
  if (sdl::ui::Button("PLAY##pnp", 220, 50)) passNPlay_->OnBtnPassNPlay();
  if (!v.playInteractable) ImGui::EndDisabled();
  ImGui::SameLine();
  if (sdl::ui::Button("Quit##quit", 160, 50)) quit_ = 0;
  ImGui::End();
}

void GameApp::DrawTutorialUi() {
  ImGuiIO& io = ImGui::GetIO();
  const TutorialView& v = tutorialPage_->View();
  const ImGuiWindowFlags fixed = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_AlwaysAutoResize;
  if (!v.text.empty()) {
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.12f), 0, ImVec2(0.5f, 0.0f));
    ImGui::Begin("##tutorialtext", nullptr, fixed);
    size_t start = 0;
    while (start <= v.text.size()) {
      const size_t nl = v.text.find('\n', start);
      sdl::ui::CentredText(v.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
    ImGui::End();
  }
  auto screen = [&](const char* id, const std::string& title, const std::string& button, auto onPress) {
    const ImVec2 size(480, 220);
    ImGui::SetNextWindowPos(ImVec2((io.DisplaySize.x - size.x) * 0.5f, (io.DisplaySize.y - size.y) * 0.5f));
    ImGui::SetNextWindowSize(size);
    ImGui::Begin(id, nullptr, fixed & ~ImGuiWindowFlags_AlwaysAutoResize);
    sdl::ui::CentredText(title);
    ImGui::Spacing();
    if (!button.empty() && sdl::ui::Button(button, 440, 60)) onPress();
    ImGui::End();
  };
  if (v.beginScreenVisible)
    screen("##tutorialbegin", "Welcome to Orvanel Pool", "BEGIN##begin", [this] { tutorialPage_->BeginBtnPressed(); });
  if (v.loadingCoverVisible) screen("##tutorialloading", "Loading...", "", [] {});
  if (v.endScreenVisible && !v.loadingCoverVisible)
    screen("##tutorialend", "You potted your first ball!", "MAIN MENU##mainmenu", [this] { tutorialPage_->OnBtnMainMenu(); });
  if (v.powerBarVisible) match_->SetTutorialPowerHint(v.powerBarValue);
}

}  // namespace orv::app
