#pragma once
#include <memory>
#include <optional>
#include <string>

#include "apps/orvanel/Commerce.h"
#include "apps/orvanel/MenuPages.h"
#include "apps/orvanel/Options.h"
#include "apps/orvanel/TableScene.h"
#include "apps/orvanel/ui/BootScreens.h"
#include "apps/orvanel/ui/Pictures.h"
#include "apps/orvanel/ui/Widgets.h"
#include "game/online/ComputerMatchOnline.h"
#include "game/screens/GameScreens.h"
#include "game/screens/SettingsController.h"
#include "game/screens/OnlinePlay.h"
#include "game/account/VantorelRequest.h"
#include "host/net/CurlHttpClient.h"
#include "host/net/HttpBackendClient.h"
#include "host/net/HttpSocialClient.h"
#include "host/net/WsChatClient.h"
#include "game/social/ChatComponent.h"
#include "game/social/FriendsController.h"
#include "host/net/WsRealtimeClient.h"
#ifdef ORVANEL_HAVE_PICTURE_DECODER
#include "host/image/SdlImageDecoder.h"
#endif
#include "host/sdl/GameLoop.h"
#include "host/sdl/SdlVoiceDevice.h"
#include "host/voice/OpusVoiceCodec.h"
#include "host/sdl/TableRenderer.h"

namespace orv::app {

// The game on the window: the screens' logic (start-up, menus, the table scenes on top of them)
// driven once a frame and drawn from their views; the table scene's objects built and dropped with
// the scene; the automation switches of the command line.
class GameApp final : public sdl::IFrameApp, public IShotScreen {
 public:
  explicit GameApp(const Options& options);
  ~GameApp() override;

  // Called once the loop exists (the camera, pointer and clock are the loop's); false with the
  // reason on standard error when the shipped data cannot be read.
  bool Attach(sdl::GameLoop& loop);

  void OnEvent(const SDL_Event& e) override;
  // The HTTP client's finished requests: their callbacks (the computer's connectivity check) run here.
  void DrainCompletions() override { http_.DrainCompletions(); }
  void FixedStep(float seconds) override;
  void Update() override;
  void Draw(sdl::Canvas& canvas) override;
  std::optional<int> QuitRequested() const override { return quit_; }
  bool ShowingMenus() const override;
  // The benchmark times the match from its first frame with the match page up.
  bool BenchFrame() const override { return benchBreakDone_; }

 private:
  // A stroke was made: the match page hides the stick and spin controls (and in pass and play
  // disables them until the next turn); the banner queue is emptied.
  void OnTurnTakenPassPlay() override { OnStroke(); }
  void OnMyTurnTaken() override { OnStroke(); }
  void ResetNotificationQueue() override;
  void OnStroke();
  void OnSceneLoaded(const std::string& name);
  // The table size on the camera while the table-size setting is applied, else the default framing.
  void ApplyTableSize(std::optional<float> size);
  // What the renderer draws follows the graphics setting, read every frame (the tutorial's
  // frame-rate check lowers it mid-scene).
  void FollowGraphicsSetting();
  void OnSceneUnloaded(const std::string& name);
  void StartFromCommandLine(UIManager& ui);
  // --online-room: the room's search opens once the menus have shown for the asked time.
  void OpenOnlineRoomFromCommandLine();
  // A backend answers at the configured address and no match was asked for on the command line:
  // the HTTP clients go in as the login manager's service and the start-up runs online.
  bool StartOnline();
  void DrawHud(sdl::Canvas& canvas, UIManager& ui);
  void DrawOverlay(sdl::Canvas& canvas, UIManager* ui);
  void DrawMenus(ui::Widgets& w, UIManager& ui);
  void DrawBoot(ui::Widgets& w);
  // The menus' controls for this frame, on the loop's pointer.
  ui::PointerState MenuPointer() const;
  // Typed text goes through the toolkit's field laid over the styled one.
  bool EditText(const std::string& id, ui::Rect r, std::string& text, size_t maxLength, bool secret);
  void DrawPausePage(UIManager& ui);
  void DrawResults(UIManager& ui);
  void DrawTutorial(UIManager& ui);

  Options options_;
  sdl::GameLoop* loop_ = nullptr;
  CurlHttpClient http_;
  std::string pingUrl_;  // the computer's connectivity check asks for this page
  std::unique_ptr<ComputerMatchOnline> computerOnline_;  // in computer matches, with the table scene
  std::unique_ptr<GameScreens> screens_;
  // The online start's parts, made when a backend answers; the request object lives with the
  // screens' sequences, so it goes before them.
  std::unique_ptr<HttpBackendClient> backend_;
  std::unique_ptr<HttpSocialClient> social_;
  std::unique_ptr<VantorelRequest> request_;
  // Friends and chat while online: the chat connects once the start-up has logged in.
  std::unique_ptr<WsChatClient> chatClient_;
  std::unique_ptr<ChatComponent> chat_;
  std::unique_ptr<FriendsController> friends_;
  bool chatStarted_ = false;
  // Online matches: the realtime client, the wallet the entry fee is taken from, and the
  // connection with the matchmaking page (made with the backend, dropped before the screens).
  std::unique_ptr<WsRealtimeClient> realtime_;
  ProcessEntryFeeWallet feeWallet_;
  std::unique_ptr<OnlinePlay> play_;
  // Voice in online matches, made with the online parts; goes before the connection that drives it.
  std::unique_ptr<sdl::SdlVoiceDevice> voiceDevice_;
  std::unique_ptr<OpusVoiceCodec> voiceCodec_;
  std::unique_ptr<ChorusVoice> voice_;
  double voiceClock_ = -1.0;  // the loop time voice has been advanced to, seconds
  bool onlineRoomOpened_ = false;  // --online-room has been acted on
  double menusShownAt_ = -1.0;
  int onlineTurns_ = 0;
#ifdef ORVANEL_HAVE_PICTURE_DECODER
  SdlImageDecoder pictures_;
#endif
  bool online_ = false;
  std::unique_ptr<sdl::TableRenderer> renderer_;
  std::unique_ptr<BallManager> menuTable_;  // the racked table behind the menus
  std::unique_ptr<TableScene> table_;
  bool tableObjectsShown_ = true;
  bool commandLineStarted_ = false;
  bool benchBreakDone_ = false;
  bool tutorialKeyAdded_ = false;  // set for this run only, so a command-line match skips it
  double resultsShownAt_ = -1.0;
  std::optional<int> quit_;
  int graphics_ = -1;  // the graphics setting the renderer follows; -1 before the first frame
  unsigned long long tableSizeHandle_ = 0;
  ui::WidgetMemory widgets_;
  std::unique_ptr<ui::Pictures> sprites_;  // players' pictures and banners as sprites
  ui::BootScreenState boot_;
  MenuState menuState_;
  // The settings popup's account part, made when the menus first draw; goes before the login
  // manager's service and the request object it uses.
  std::unique_ptr<SettingsController> settings_;
  bool returnToStartup_ = false;  // a sign-out left no account: the start-up runs again next frame
  std::unique_ptr<CommerceServices> commerce_;  // the store, advertising, analytics, reminders
};

}  // namespace orv::app
