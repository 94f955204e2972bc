/*
 * Runs the windowed game around the screens: it builds them, joins them to the online services,
 * and draws the page their state asks for. Attach starts the screens with the answer of
 * StartOnline; scene events then create and remove the match table, which FixedStep and Update
 * advance and Draw shows. Button presses found while drawing go straight to the page controllers.
 * The table is null between matches and the UI can be null during start-up, so hooks look them up
 * when called. The online members stay null after an offline start, and code that uses them tests
 * for that.
 */
#include "apps/orvanel/GameApp.h"

#include "apps/orvanel/pages/PageKit.h"

#include <SDL.h>
#include <imgui.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "apps/orvanel/HudQuickMessages.h"
#include "apps/orvanel/HudRenderer.h"
#include "apps/orvanel/MenuPages.h"
#include "apps/orvanel/pages/PageKit.h"
#include "apps/orvanel/ui/ToolkitTheme.h"
#include "game/account/GameConfig.h"
#include "game/account/LoginTypes.h"
#include "game/account/LocalConfig.h"
#include "game/account/PersistentConstants.h"
#include "game/account/PersistentManager.h"
#include "game/audio/AudioController.h"
#include "game/audio/MusicCatalogue.h"
#include "game/core/GameInput.h"
#include "game/core/Quaternion.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/PlayerStatsManager.h"
#include "game/economy/RoomData.h"
#include "game/events/TipsAndQuotes.h"
#include "game/match/GameManager.h"
#include "game/account/LoginManager.h"
#include "game/platform/Backend.h"
#include "game/platform/Http.h"
#include "game/platform/Picture.h"
#include "game/platform/Social.h"
#include "game/platform/Log.h"
#include "game/screens/ScreenTypes.h"
#include "game/table/TableLayout.h"
#include "host/sdl/TextLog.h"
#include "host/sdl/Ui.h"
#include "game/platform/Files.h"

namespace orv::app {
namespace {

// A file that cannot be read becomes an empty string, which leaves it to the parser that receives
// the text to report the trouble.
std::string ReadShipped(const char* name) { return Files().ReadShipped(name).value_or(""); }

// Both the loading and the unloading handler use this test, so a scene that gets a table here also
// has it taken away.
bool IsTableScene(const std::string& name) {
  return name == Scenes::GAMEPLAY || name == Scenes::GAMEPLAY_MULTIPLAYER || name == Scenes::TUTORIAL;
}

constexpr ImGuiWindowFlags FIXED =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;

// A fixed window of the given size centred on the screen.
void BeginCentred(const char* id, float w, float h) {
  ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2((io.DisplaySize.x - w) * 0.5f, (io.DisplaySize.y - h) * 0.5f));
  ImGui::SetNextWindowSize(ImVec2(w, h));
  ImGui::Begin(id, nullptr, FIXED);
}

// Whether orvanel-server's health check answers at serverUrl within a moment; the request is
// dropped after that, so a server that never answers costs the start no more.
bool ServerAnswers(CurlHttpClient& http, const std::string& serverUrl) {
  // Empty means that no answer has come yet. A bad answer stores false, which ends the wait at
  // once instead of using up the whole time.
  std::optional<bool> ok;
  const HttpRequestId id = http.Get(serverUrl + "/health", [&ok](const HttpResponse& r) {
    // Parsing is told not to throw, so a body that is not JSON gives a value for which is_object
    // is false. That test must come before doc.value, which throws on anything but an object.
    const auto doc = nlohmann::json::parse(r.text, nullptr, false);
    ok = !r.isNetworkError && r.responseCode == 200 && doc.is_object() && doc.value("ok", false);
  });
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  // This blocks the start for about 1.5 seconds at worst. The loop drains the completions itself,
  // since the answer has to be delivered while it waits, and sleeps 10 ms between tries.
  while (!ok && std::chrono::steady_clock::now() < until) {
    http.DrainCompletions();
    if (!ok) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The callback writes to a local of this function, so a request still open must be cancelled
  // before returning.
  if (!ok) http.Cancel(id);
  return ok.value_or(false);
}

// How often the menus ask the backend whether it is still there, seconds.
constexpr float PROBE_SECONDS = 5.0f;

}  // namespace

// Sets only the process-wide hooks that need no window; everything that depends on the game loop
// waits for Attach.
GameApp::GameApp(const Options& options) : options_(options) {
  SetHttp(&http_);
#ifdef ORVANEL_HAVE_PICTURE_DECODER
  SetPictureDecoder(&pictures_);
#endif
}

// Takes things down from users to what they use, because many of them hold bare pointers or
// references to each other. Keep this order when adding a member: a holder must go, or let go,
// before the object it points to.
GameApp::~GameApp() {
  GameConfig::Instance().OnTableSizeChanged.Unsubscribe(tableSizeHandle_);
  if (play_) play_->DetachTable();  // the connection holds the table's stroke component
  commerce_.reset();
  table_.reset();
  computerOnline_.reset();
  // The match connection lets go of the voice, then the voice goes, then the connection. The
  // realtime client comes last of these, as both the voice and the connection were built on it.
  if (play_) play_->SetVoice(nullptr);
  voice_.reset();
  play_.reset();
  realtime_.reset();
  // The menu state holds bare pointers to the chat and the friends list, so it is emptied before
  // they are destroyed.
  menuState_.social = {};
  friends_.reset();
  chat_.reset();
  chatClient_.reset();
  request_.reset();
  screens_.reset();
  // These globals point at the backend and social members, which are still alive here but are
  // destroyed once this body ends.
  if (online_) {
    SetBackend(nullptr);
    LoginManager::Instance().SetService(nullptr);
    SetSocial(nullptr);
  }
  SetPictureDecoder(nullptr);
  SetHttp(nullptr);
  // Removed only when Attach added it, so a player who really finished the tutorial keeps the
  // mark.
  if (tutorialKeyAdded_) PersistentManager::RemoveKey(PersistentConstants::TutorialComplete);
}

// Builds everything that needs the loop, then starts the screens. Returns false when they cannot
// start on the shipped data; an unreadable music or quotes file is only logged and the start goes
// on.
bool GameApp::Attach(sdl::GameLoop& loop) {
  loop_ = &loop;
  ui::ApplyToolkitTheme();
  renderer_ = std::make_unique<sdl::TableRenderer>(loop.GetCanvas());
  sprites_ = std::make_unique<ui::Pictures>(loop.GetCanvas().Renderer());
  ui::Pictures::SetCurrent(sprites_.get());
  pingUrl_ = LocalConfig::PingUrl();
  FollowGraphicsSetting();
  // GameConfig is shared by the whole process, so the handle is kept for the destructor to end the
  // subscription, whose callback uses this object.
  tableSizeHandle_ = GameConfig::Instance().OnTableSizeChanged.Subscribe([this](float size) {
    if (GameConfig::shouldEnableTableSize) ApplyTableSize(size);
  });
  // Stands as the backdrop that Draw shows when there is neither a match table nor a page that
  // fills the screen; it is not stepped by FixedStep or Update.
  menuTable_ = std::make_unique<BallManager>(TableLayout::Default());

  // The achievements are built on the online start only; the offline start leaves them out.
  ShippedData data{ReadShipped("RoomData.json"), ReadShipped("XPData.json"), ReadShipped("Inventory.json"),
                   ReadShipped("AchievementsData.json"), ReadShipped("Tips.json")};
  std::vector<MusicData> tracks;
  std::string error;
  if (!ParseMusicCatalogue(ReadShipped("Music.json"), tracks, error)) Log().Error("Music catalogue unreadable: " + error);
  std::vector<std::string> quotes;
  try {
    quotes = ParseQuotes(ReadShipped("Quotes.json")).Quotes;
  } catch (const std::exception& e) {
    Log().Error(std::string("Quotes unreadable: ") + e.what());
  }
  // Shared because both the quote hook and the random source given to the screens go on using the
  // generator after Attach has returned; their copies keep it alive.
  auto rng = std::make_shared<std::mt19937>(std::random_device{}());

  UIHooks hooks;
  hooks.quote = [rng, quotes] {
    // An empty list has to return early: quotes.size() - 1 would wrap round to the largest size_t,
    // and the index would fall outside the list.
    if (quotes.empty()) return std::string();
    return QuoteText(quotes[std::uniform_int_distribution<size_t>(0, quotes.size() - 1)(*rng)]);
  };
  hooks.hud.resetAimGuide = [] { RayManager::ForceRecompute(); };
  // The table hooks look at table_ each time they are called instead of keeping the table, because
  // each match scene brings a new one and between matches there is none.
  hooks.hud.setPowerSlider = [this](bool enable) {
    if (!table_) return;
    table_->Slider().interactable = enable;
    table_->Slider().ResetForceSlider();
  };
  hooks.hud.setAimControls = [this](bool enable) {
    if (!table_) return;
    if (enable) table_->Guide().EnableControls(); else table_->Guide().DisableControls();
  };
  hooks.tutorial.ballPredicted = [this] { return table_ && table_->Guide().ballPredicted; };
  hooks.tutorial.cueStruck = [this] { return table_ && table_->Cue().isHit; };
  hooks.tutorial.setCueAngle = [this](float deg) {
    if (table_) table_->SetTutorialCueAngle(deg);
  };
  hooks.tutorial.showTableObjects = [this](bool show) { tableObjectsShown_ = show; };
  // The online match's rematch and leaving go through its connection.
  hooks.results.sendPlayAgain = [this] {
    if (play_) play_->Connection().PlayAgainPressed();
  };
  // Answering a rematch makes the same call on the connection as asking for one.
  hooks.results.sendPlayAgainAck = hooks.results.sendPlayAgain;
  // An event match searches through the matchmaking page, flagged as a tournament (no fee).
  hooks.openMatchmaking = [this](int roomId) {
    const auto rooms = GameConfig::Instance().roomData;
    const Room* room = rooms ? rooms->GetOnlineRoomDetails(roomId) : nullptr;
    if (play_ && room) {
      play_->OpenRoom(*room, false);
      return;
    }
    // No connection to search on: the computer stands in, as it does for a search nobody answers.
    Log().Error("No matchmaking for the event match in room " + std::to_string(roomId) + "; the computer plays");
    if (UIManager* ui = screens_ ? screens_->UI() : nullptr) {
      const std::string name = PersistentManager::GetString(PersistentConstants::Username, "Player1");
      ui->StartComputerMatch({name, PlayerStatsManager::Instance().CurrentLevel(), ""}, {"Computer", 1, ""}, roomId);
    }
  };
  hooks.disconnectMultiplayer = [this] {
    if (!play_) return;
    TandemConnection& t = play_->Connection();
    // A game in progress is left through the pause page's way of quitting; with no game running
    // the connection is simply closed.
    if (t.InGame) t.QuitFromPause();
    else t.Disconnect();
  };

  // The frame benchmark times a match in progress: a pass-and-play match unless one is asked for.
  if (options_.benchFrames > 0 && !options_.passAndPlay && !options_.vsComputer) {
    // Changing the options here is enough, since StartOnline and StartFromCommandLine read them
    // later: the first then stays offline and the second starts the match.
    options_.passAndPlay = true;
    options_.name1 = "Player 1";
    options_.name2 = "Player 2";
  }
  // A match asked for on the command line goes past the first-start tutorial, for this run only:
  // the mark is taken away again when the game ends.
  if ((options_.passAndPlay || options_.vsComputer) && !PersistentManager::HasKey(PersistentConstants::TutorialComplete)) {
    // Written before the screens are built and started, so that they already find the mark.
    PersistentManager::SetInt(PersistentConstants::TutorialComplete, 1);
    tutorialKeyAdded_ = true;
  }
  commerce_ = std::make_unique<CommerceServices>();
  screens_ = std::make_unique<GameScreens>(loop.Clock(), *GameManager::Instance(), std::move(data), std::move(tracks),
                                           [rng] { return std::uniform_real_distribution<double>(0.0, 1.0)(*rng); }, hooks);
  // Subscribed before Start, so that a scene loaded during the start is not missed.
  screens_->Scenes().OnSceneLoaded.Subscribe([this](const std::string& n) { OnSceneLoaded(n); });
  screens_->Scenes().OnSceneUnloaded.Subscribe([this](const std::string& n) { OnSceneUnloaded(n); });
  // StartOnline runs first, as the argument of Start. It needs screens_ to exist for their
  // sequences, and it decides whether there is a backend, which is why the store is connected only
  // after this call.
  if (!screens_->Start(StartOnline())) {
    std::fprintf(stderr, "orvanel: shipped data unreadable: %s\n", screens_->Boot().Error().c_str());
    return false;
  }
  if (backend_) {
    StoreHooks store;
    store.toast = [this](const std::string& text, float seconds) {
      if (UIManager* ui = screens_->UI()) ui->Overlay().Toast(text, seconds);
    };
    store.back = [this] {
      if (UIManager* ui = screens_->UI()) ui->Pager().OnBtnBack();
    };
    commerce_->Connect(http_, *backend_, std::move(store));
  }
  return true;
}

// Tries to reach the backend and builds the online services if it answers. Returns false for an
// offline start, which leaves the backend, chat, voice and match connection null. The request
// object is made before the early returns, so the offline start has it too.
bool GameApp::StartOnline() {
  // The request object (downloads, the menus' probe) runs on the screens' sequences.
  request_ = std::make_unique<VantorelRequest>(screens_->Sequences());
  // Tested before the server is asked, so a match or benchmark from the command line does not
  // spend time waiting for an answer.
  if (options_.passAndPlay || options_.vsComputer || options_.benchFrames > 0) return false;
  const std::string serverUrl = LocalConfig::ServerUrl();
  if (!ServerAnswers(http_, serverUrl)) {
    Log().Info("No backend answers at " + serverUrl + "; the game starts offline");
    return false;
  }
  std::string socialUrl = LocalConfig::SocialUrl();
  backend_ = std::make_unique<HttpBackendClient>(http_, serverUrl);
  // With no social address of its own, the social client talks to the game server.
  social_ = std::make_unique<HttpSocialClient>(http_, socialUrl.empty() ? serverUrl : socialUrl);
  SetSocial(social_.get());
  LoginManager::Instance().SetService(backend_.get());
  SetBackend(&LoginManager::Instance());
  // The menus' online state follows the backend the game plays against.
  screens_->SetConnectivityProbe(serverUrl + "/health", PROBE_SECONDS);
  chatClient_ = std::make_unique<WsChatClient>();
  // A friend's "Let's Play" push shows as a toast over whatever is on screen.
  chat_ = std::make_unique<ChatComponent>(*chatClient_, ChatHooks{{}, [this] { if (friends_) friends_->Load(); },
                                                                   [this](const ChatPush& p) {
                                                                     if (UIManager* ui = screens_->UI()) ui->Overlay().Toast(p.body, 4.0f, true);
                                                                   }});
  // The chat is built first because the friends list takes a reference to it. Until this line has
  // run, the chat's hook finds friends_ null and does nothing.
  friends_ = std::make_unique<FriendsController>(backend_.get(), *chat_, FriendsManager::Instance(),
                                                 [] { return static_cast<int64_t>(std::time(nullptr)); });
  menuState_.social.chat = chat_.get();
  menuState_.social.friends = friends_.get();
  // Online matches meet through the realtime service with the login's ticket.
  realtime_ = std::make_unique<WsRealtimeClient>();
  const std::string realtimeUrl = LocalConfig::RealtimeUrl();
  if (realtimeUrl.empty()) Log().Error("No realtime address next to " + serverUrl + "; online matches cannot meet");
  // Given as a function because the ticket and the player's id come from the login and may still
  // be empty now; they are read when a connection asks for them.
  auto settings = [this, realtimeUrl] {
    return RealtimeSettings{realtimeUrl, "1.0", backend_->Ticket(), SocialParameters::BackendId};
  };
  auto identity = [] {
    OnlineIdentity me;
    me.name = PersistentManager::GetString(PersistentConstants::Username, SocialParameters::PlayerName);
    // The line above falls back to the login's name when no name is stored; this one also catches
    // a stored name that is empty. If the login has no name either, the player is called
    // "Player1".
    if (me.name.empty()) me.name = SocialParameters::PlayerName.empty() ? "Player1" : SocialParameters::PlayerName;
    me.level = PlayerStatsManager::Instance().CurrentLevel();
    me.backendId = SocialParameters::BackendId;
    return me;
  };
  // The UI is passed as a function because it does not exist until the menus have been loaded.
  play_ = std::make_unique<OnlinePlay>(*realtime_, settings, *GameManager::Instance(), screens_->Sequences(),
                                       [this] { return screens_->UI(); }, feeWallet_, identity);
  // Voice in matches between people: the desktop's microphone and loudspeaker, speech in Opus. A
  // desktop without a microphone hears the opponent and is told why it is not heard.
  voiceDevice_ = std::make_unique<sdl::SdlVoiceDevice>();
  voiceCodec_ = std::make_unique<OpusVoiceCodec>();
  // The voice keeps bare pointers to the client, the device and the codec. A codec that did not
  // start is passed as null, so the voice is still built without it.
  voice_ = std::make_unique<ChorusVoice>(realtime_.get(), voiceDevice_.get(), voiceCodec_->Ready() ? voiceCodec_.get() : nullptr);
  voice_->SetNoticeHandler([this](const std::string& text) {
    if (UIManager* u = screens_ ? screens_->UI() : nullptr) u->Overlay().Toast(text, 3.0f);
  });
  // On a first start, with the tutorial still ahead, the voice is built but not initialised here.
  if (PersistentManager::HasKey(PersistentConstants::TutorialComplete)) voice_->Initialize();
  play_->SetVoice(voice_.get());
  // With autoplay the turns are reported, so a test can tell that both games played.
  if (options_.autoplay)
    play_->TurnBegins.Subscribe([this] {
      const GameManager& gm = *GameManager::Instance();
      // Printing the table's digest with each turn lets the output of the two games be compared; 0
      // means there was no table.
      const unsigned long long digest = table_ ? table_->TableDigest() : 0;
      std::printf("orvanel: online turn %d begins for player %d (this game plays %d), table %016llx\n", ++onlineTurns_,
                  static_cast<int>(gm.CurrentTurn()), static_cast<int>(gm.LocalPlayer()), digest);
      // Flushed so that a test reading the output through a pipe sees the line at once, not when
      // the buffer fills.
      std::fflush(stdout);
    });
  // Set last, when all the global services are in place; the destructor reads it to know whether
  // they must be withdrawn.
  online_ = true;
  return true;
}

void GameApp::ApplyTableSize(std::optional<float> size) { loop_->Camera().SetTableSize(size); }

// Compares the setting with the last one applied, so it can be called from each Draw at little
// cost; the renderer's features are set again only when the number has changed.
void GameApp::FollowGraphicsSetting() {
  const int g = GameConfig::Instance().GraphicSettings();
  if (g == graphics_) return;
  graphics_ = g;
  renderer_->SetFeatures(sdl::FeaturesForGraphics(g));
}

// Makes the table for a match or tutorial scene. The opponent decides what it is joined to: the
// connectivity link against the computer, the match connection against a person, or neither for
// pass and play and the tutorial.
void GameApp::OnSceneLoaded(const std::string& name) {
  if (!IsTableScene(name)) return;
  ApplyTableSize(GameConfig::Instance().AppliedTableSize());
  FollowGraphicsSetting();
  const auto& cam = loop_->Camera();
  renderer_->PotRail().Clear();
  // The tutorial begins with the table objects hidden, and its showTableObjects hook brings them
  // in.
  tableObjectsShown_ = name != Scenes::TUTORIAL;
  // Against the computer its connectivity check runs for the whole match: the status line and the
  // forfeit go to the screens. The old scene, if any, goes before the link it used.
  GameManager& gm = *GameManager::Instance();
  std::unique_ptr<ComputerMatchOnline> online;
  AIOpponent::Services computer;
  if (name != Scenes::TUTORIAL && gm.AIEnabled && screens_->UI()) {
    online = std::make_unique<ComputerMatchOnline>(*screens_->UI(), gm);
    computer.http = &http_;
    // The bare pointer stays valid when the owner is moved into computerOnline_ below, because
    // moving a unique_ptr does not move the object it owns.
    computer.online = online.get();
    computer.pingUrl = pingUrl_;
  }
  // The online mode alone does not settle it, since AIEnabled can put the computer in the other
  // seat; such a match must not be played through the connection.
  const bool againstPerson = play_ && name == Scenes::GAMEPLAY_MULTIPLAYER && gm.GameMode == GameModes::PlayOnline &&
                             !gm.AIEnabled;
  table_ = std::make_unique<TableScene>(name, gm, cam.ScreenWidth(), cam.ScreenHeight(), options_.autoplay, this,
                                        computer, againstPerson ? &play_->Connection() : nullptr);
  computerOnline_ = std::move(online);
  // Against a person the stroke component plays through the connection.
  if (againstPerson) {
    if (options_.autoplay) table_->AutoplayOnline(play_->TurnBegins);
    table_->ConnectStick(play_->Connection().stick);
    play_->OnTableLoaded(table_->Cue());
  }
  table_->onSliderTouched = [this] {
    if (auto* ui = screens_->UI(); ui && ui->Tutorial()) ui->Tutorial()->OnPowerBarTouched();
  };
  // A negative time means that the results page has not been seen yet, so each match times its own
  // page.
  resultsShownAt_ = -1.0;
}

void GameApp::OnStroke() {
  if (UIManager* ui = screens_->UI(); ui && ui->Hud()) ui->Hud()->OnCueHit(GameInput::Force, 1.0f);
}

void GameApp::ResetNotificationQueue() {
  if (UIManager* ui = screens_->UI()) ui->Overlay().Banners().Clear();
}

// Goes in the same order as the destructor: the connection lets go of the table, then the table
// goes, then the link that its computer opponent points to.
void GameApp::OnSceneUnloaded(const std::string& name) {
  if (!IsTableScene(name)) return;
  if (play_) play_->OnTableUnloaded();
  table_.reset();
  computerOnline_.reset();
}

// Update calls this once, on the first frame that has a UI and no scene loading. The flag is set
// even if no match was asked for, so the options are not looked at again after the player returns
// to the menus.
void GameApp::StartFromCommandLine(UIManager& ui) {
  commandLineStarted_ = true;
  // If both kinds of match are asked for, pass and play wins.
  if (options_.passAndPlay) {
    // The banners name pass-and-play players by the names the page would have stored.
    GameConfig::Instance().SetPlayer1Name(options_.name1);
    GameConfig::Instance().SetPlayer2Name(options_.name2);
    ui.StartGameWithNames(options_.name1, options_.name2);
  } else if (options_.vsComputer) {
    // In the menus the computer stands in through matchmaking; here it is asked for directly, in
    // the first room of the catalogue.
    const auto rooms = GameConfig::Instance().roomData;
    const auto list = rooms ? rooms->GetAllOnlineRoomDetailsList(OptionType::Vs) : std::vector<Room>{};
    // With no catalogue, or no room of this kind in it, room 1 is tried.
    const int roomId = list.empty() ? 1 : list.front().id;
    const std::string name = PersistentManager::GetString(PersistentConstants::Username, "Player1");
    const int level = PlayerStatsManager::Instance().CurrentLevel();
    if (!ui.StartComputerMatch({name, level, ""}, {"Computer", 1, ""}, roomId)) {
      // Asked for on the command line, a refused match must not leave the game waiting on the
      // menus: the reason is the screens' toast.
      std::string why = ui.Overlay().View().toastText;
      if (!list.empty()) why += " (entry fee " + std::to_string(list.front().costDetails.EntryFee) + ")";
      std::fprintf(stderr, "orvanel: the match against the computer cannot start: %s; the wallet holds %d coins\n",
                   why.c_str(), InventoryManagementSystem::Instance().Chips());
      // quit_ takes the exit code: 1 for a match that could not be started, where ordinary endings
      // elsewhere set 0.
      quit_ = 1;
    }
  }
}

// Update calls this each frame until onlineRoomOpened_ is set, so the early returns mean "try
// again next frame" and not failure.
void GameApp::OpenOnlineRoomFromCommandLine() {
  UIManager* ui = screens_->UI();
  if (!ui || screens_->Scenes().IsLoading() || !ui->View().menuPagesVisible || ui->Overlay().View().loadingVisible) return;
  // The delay counts from the first frame on which the menus are visible and is not restarted if
  // they are covered later. With menus first seen at 10 seconds and a delay of 2, the room opens
  // on the first frame at 12 seconds or after.
  if (menusShownAt_ < 0.0) menusShownAt_ = loop_->Clock().Now();
  if (loop_->Clock().Now() - menusShownAt_ < options_.onlineRoomAfter) return;
  // Set before the room is looked up, so a room that does not exist is reported once and not on
  // each frame.
  onlineRoomOpened_ = true;
  const auto rooms = GameConfig::Instance().roomData;
  const Room* room = rooms ? rooms->GetOnlineRoomDetails(options_.onlineRoom) : nullptr;
  if (!play_ || !room) {
    std::fprintf(stderr, "orvanel: --online-room %d: %s\n", options_.onlineRoom,
                 play_ ? "no such room" : "the game is offline (no backend answers)");
    quit_ = 1;
    return;
  }
  play_->OpenRoom(*room, false);
}

bool GameApp::ShowingMenus() const {
  UIManager* ui = screens_ ? screens_->UI() : nullptr;
  return ui && ui->View().menuPagesVisible && !ui->Overlay().View().loadingVisible;
}

// Focus changes reach the chat even while there is no UI. For Escape the first branch that fits
// wins, so the order matters: the cue panel of a match goes back to the pause page instead of
// resuming play, and the menus' popups close before the name prompt is put off.
void GameApp::OnEvent(const SDL_Event& e) {
  UIManager* ui = screens_->UI();
  if (chat_ && e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST))
    chat_->OnFocus(e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
  if (!ui || e.type != SDL_KEYDOWN || e.key.keysym.sym != SDLK_ESCAPE) return;
  // Escape is the pause button during a match and the back button of an open pause page.
  if (ui->Popups().Current() == PopupType::PauseScreen && ui->Pause())
    ui->Pause()->OnBtnResume();
  else if (ui->Popups().Current() == PopupType::CueSticks && ui->Hud() && ui->Pause())
    ui->Pause()->Open();
  else if (ui->View().menuPagesVisible && ui->Popups().Current() != PopupType::None)
    ui->Popups().OnPopupButtonBack();  // the menus' popups close on Escape too
  else if (ui->View().menuPagesVisible && ui->Profile().names.View().visible)
    ui->Profile().names.OnBtnLater();  // the name prompt puts itself off, as its "Not now" does
  else if (ui->View().singlePage == PageType::HUDScreen && ui->Hud())
    ui->Hud()->OnBtnPausePressed();
}

void GameApp::FixedStep(float) {
  if (table_) table_->FixedStep();
}

// Runs one frame of everything but the drawing: pending requests first, then chat, the table, the
// screens, the store, the online match and the voice, and last the automatic actions for
// benchmarks and tests.
void GameApp::Update() {
  // The settings controller's own hook sets this flag. Acting on it here, outside that hook, means
  // the controller is not destroyed while one of its calls is still running.
  if (returnToStartup_) {
    returnToStartup_ = false;
    settings_.reset();
    screens_->ReturnToStartup();
  }
  UIManager* ui = screens_->UI();
  // Leaves an exit code that is already set as it is, so a failure is not turned into a normal
  // ending.
  if (!ui && screens_->Boot().QuitRequested() && !quit_) quit_ = 0;
  if (ui && !commandLineStarted_ && !screens_->Scenes().IsLoading()) StartFromCommandLine(*ui);
  // The chat connects at the end of the start-up, with the login's ticket, and is serviced every frame.
  if (chat_) {
    // The start-up can take many frames, so this waits for both the UI and a ticket. The backend
    // needs no test of its own, since StartOnline creates it before the chat.
    if (!chatStarted_ && ui && !backend_->Ticket().empty()) {
      chatStarted_ = true;
      chat_->Connect({ChatUrlBeside(LocalConfig::ServerUrl()), backend_->Ticket()});
      friends_->Load();
    }
    chat_->Service();
    chat_->Update(loop_->Clock().Now());
  }
  const auto& cam = loop_->Camera();
  // The cue panel is opened from the pause page, so the table is held under it as well. The table
  // is still updated, but is told that the match is paused.
  const bool paused =
      ui && (ui->Popups().Current() == PopupType::PauseScreen || ui->Popups().Current() == PopupType::CueSticks);
  if (table_) table_->Update(loop_->Pointer(), cam, ui ? ui->Hud() : nullptr, paused);
  screens_->Frame(loop_->Clock().DeltaTime(), &loop_->Pointer());
  commerce_->Frame(loop_->Clock().Now());
  if (play_) play_->Update();
  if (voice_) {
    // Voice runs on the loop's clock in whole milliseconds; the match page's bar follows it.
    const double now = loop_->Clock().Now();
    if (voiceClock_ < 0) voiceClock_ = now;
    // The cast drops the fraction, and only the whole milliseconds are added to voiceClock_, so
    // the rest carries over: after 16.7 ms the voice gets 16, and 0.7 ms counts towards the next
    // frame. One call passes on at most 1000 ms; after a longer stall the remainder follows over
    // the next frames.
    const auto ms = static_cast<uint32_t>(std::clamp((now - voiceClock_) * 1000.0, 0.0, 1000.0));
    voiceClock_ += ms / 1000.0;
    voice_->Update(ms);
    if (ui && ui->Hud()) ui->Hud()->SetOpponentVoiceLevel(static_cast<int>(voice_->GetVoiceIndication()));
  }
  if (ui && options_.onlineRoom > 0 && !onlineRoomOpened_) OpenOnlineRoomFromCommandLine();
  // The benchmark breaks at full power as soon as the match page is up, so the frames it times
  // show balls in motion.
  if (options_.benchFrames > 0 && !benchBreakDone_ && table_ && ui && ui->Hud() && !screens_->Scenes().IsLoading()) {
    // Setting the shared input as if the player had pulled the power bar fully and let go makes
    // the stroke take the usual path through the table. The flag keeps it to one break in the run.
    benchBreakDone_ = true;
    GameInput::Force = 1.0f;
    GameInput::Released = true;
  }
  if (ui && ui->Results()) {
    if (resultsShownAt_ < 0.0) resultsShownAt_ = loop_->Clock().Now();
    // Autoplay without a script ends once the results page has been on screen for a moment.
    if (options_.autoplay && options_.scriptPath.empty() && loop_->Clock().Now() - resultsShownAt_ > 4.0 && !quit_) {
      // The visible texts are joined into one line with " | " between them, so a test can read the
      // match's result from the output.
      std::string shown;
      for (const auto& t : sdl::VisibleTexts().Visible()) shown += (shown.empty() ? "" : " | ") + t;
      std::printf("orvanel: results page: %s\n", shown.c_str());
      std::fflush(stdout);
      quit_ = 0;
    }
  }
}

// Paints from back to front: a background, then the pages the UI state asks for, then the overlay,
// which must come last to lie on top.
void GameApp::Draw(sdl::Canvas& canvas) {
  FollowGraphicsSetting();
  const auto& cam = loop_->Camera();
  const float dt = loop_->Clock().DeltaTime();
  UIManager* ui = screens_->UI();
  // The menus, the start-up screens and the loading cover fill the screen: no table under them.
  const bool fullScreenPage = !ui || ui->View().menuPagesVisible || ui->Overlay().View().loadingVisible;
  // There are three backgrounds: the match table when the UI shows it, plain black under a page
  // that fills the screen, and otherwise the idle menu table.
  if (table_ && ui && ui->View().tableVisible) {
    table_->Draw(*renderer_, cam, dt, tableObjectsShown_);
  } else if (fullScreenPage) {
    SDL_SetRenderDrawColor(canvas.Renderer(), 0, 0, 0, 255);
    SDL_RenderClear(canvas.Renderer());
  } else {
    sdl::TableRenderer::Frame f;
    f.balls = menuTable_.get();
    f.dt = dt;
    // Stops at the shorter of the two lists, so a layout with fewer pockets than the frame has
    // places leaves the rest at their defaults.
    for (size_t i = 0; i < f.pocketHoles.size() && i < menuTable_->pockets.pockets.size(); ++i)
      f.pocketHoles[i] = menuTable_->pockets.pockets[i].hole;
    renderer_->Draw(cam, f);
  }
  loop_->EndPhase(sdl::GameLoop::Phase::Table);
  // The loading cover hides every page: none is drawn under it (the window's controls would be
  // drawn after the cover and so over it).
  if (ui && !ui->Overlay().View().loadingVisible) {
    const UIView& v = ui->View();
    // The table is tested here because DrawHud takes its layout from it without checking again.
    if (v.singlePage == PageType::HUDScreen && ui->Hud() && table_) DrawHud(canvas, *ui);
    if (v.menuPagesVisible) {
      const ui::Style style(cam.ScreenWidth(), cam.ScreenHeight());
      // The Widgets object lives for this frame only; what must last between frames, such as the
      // field being edited, is kept in widgets_.
      ui::Widgets w(canvas, style, MenuPointer(), widgets_, static_cast<float>(loop_->Clock().Now()));
      DrawMenus(w, *ui);
    }
    if (ui->Popups().Current() == PopupType::PauseScreen && ui->Pause()) DrawPausePage(*ui);
    if (ui->Popups().Current() == PopupType::CueSticks && !v.menuPagesVisible && ui->Hud()) {
      const ui::Style style(cam.ScreenWidth(), cam.ScreenHeight());
      ui::Widgets w(canvas, style, MenuPointer(), widgets_, static_cast<float>(loop_->Clock().Now()));
      DrawMatchCuePanel(w, *ui, menuState_);
    }
    if (v.singlePage == PageType::GameOverScreen && ui->Results()) DrawResults(*ui);
    if (v.tutorialPageVisible && ui->TutorialPage()) DrawTutorial(*ui);
  }
  DrawOverlay(canvas, ui);
}

// The caller has already checked that the HUD controller and the table exist. The panels, slider
// and spin controls depend on the table being visible, while the match-over banner is drawn either
// way.
void GameApp::DrawHud(sdl::Canvas& canvas, UIManager& ui) {
  HUDScreenController& hud = *ui.Hud();
  HudRenderer r(canvas);
  const HudLayout& l = table_->Layout();
  const HudView& v = hud.View();
  if (ui.View().tableVisible) {
    r.DrawPanel(l, hud.LeftPanel().View(), true, !hud.LeftPanel().View().isGray);
    r.DrawPanel(l, hud.RightPanel().View(), false, !hud.RightPanel().View().isGray);
    if (v.stickControlsVisible) {
      r.DrawSlider(l, table_->Slider().Value(), table_->Slider().interactable);
      r.DrawSpinButton(l, GameInput::spin, v.spinButtonInteractable);
    }
    if (v.prizeVisible) r.DrawPrize(l, "Prize " + v.prizeText);
    if (v.callPotTextVisible) r.DrawCallPot(l, "Select a pocket for the 8 ball");
    r.DrawSpinSelector(l, hud.Spin().View());
    DrawQuickBubble(canvas, l, hud.LeftPanel().View(), true);
    DrawQuickBubble(canvas, l, hud.RightPanel().View(), false);
  }
  r.DrawMatchOver(l, hud.MatchOverBanner());
  // Quick messages: nothing travels here (the computer, pass and play); an online match's
  // screens send them as its events.
  if (hud.Panel(hud.LocalPlayer()).View().chatButtonVisible && !hud.MatchOverBanner().visible)
    DrawQuickMessages(l, ui, &hud.LeftPanel() == &hud.Panel(hud.LocalPlayer()), {}, {});
  // No pause once the match is decided, nor under the open spin selector's dimming.
  if (hud.MatchOverBanner().visible || hud.Spin().View().open || ui.Popups().Current() == PopupType::CueSticks) return;
  // The button sits in a window of its own with no background, padding or border, so only the
  // button itself shows at the place the layout gives it.
  const HudRect& b = l.pauseButton;
  ImGui::SetNextWindowPos(ImVec2(b.x, b.y));
  ImGui::SetNextWindowBgAlpha(0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::Begin("##pausebutton", nullptr, FIXED | ImGuiWindowFlags_AlwaysAutoResize);
  if (sdl::ui::Button("II##pause", b.w, b.h)) hud.OnBtnPausePressed();
  ImGui::End();
  // The count must match the two pushes above; Dear ImGui's style stack would otherwise be out of
  // step for the windows that follow.
  ImGui::PopStyleVar(2);
}

// Draws what lies over all pages. It is called on each frame and must work with a null ui, when it
// shows the start-up screen or the loading cover.
void GameApp::DrawOverlay(sdl::Canvas& canvas, UIManager* ui) {
  const auto& cam = loop_->Camera();
  const float w = cam.ScreenWidth(), h = cam.ScreenHeight();
  HudRenderer r(canvas);
  // Built from the camera and not borrowed from the table, because the overlay is also drawn when
  // no table exists.
  const HudLayout l(cam);
  // The match's banners wait under the cue panel: it covers the table they speak of.
  if (ui && ui->Overlay().Banners().IsShowing() && ui->Popups().Current() != PopupType::CueSticks)
    r.DrawBanner(l, ui->Overlay().Banners().Current());
  if (ui && ui->Overlay().View().networkNoticeVisible) r.DrawNetworkNotice(l, ui->Overlay().View().networkNoticeText);
  const ui::Style style(w, h);
  ui::Widgets widgets(canvas, style, MenuPointer(), widgets_, static_cast<float>(loop_->Clock().Now()));
  widgets.SetTextEditor([this](const std::string& id, ui::Rect rect, std::string& text, size_t max, bool secret) {
    return EditText(id, rect, text, max, secret);
  });
  const bool loading = !ui || ui->Overlay().View().loadingVisible;
  // Without a UI, the start-up screen is shown until its last two steps. During LoadingMenus and
  // Done the loading cover takes over, so there is no gap before the menus appear.
  if (!ui && screens_->Boot().View().step != BootStep::LoadingMenus && screens_->Boot().View().step != BootStep::Done) {
    DrawBoot(widgets);
  } else if (loading) {
    const float p = ui ? ui->Overlay().View().loadingProgress : screens_->Boot().LoadingBar();
    // Before the menus first open this is still the start screen: its tip shows.
    ui::DrawLoadingScreen(widgets, p, ui ? ui->Overlay().View().quoteText : std::string(),
                          ui ? std::string() : screens_->Boot().View().tipText);
  }
  if (AudioController* music = screens_->Music(); music && music->Popup().visible) {
    const auto& p = music->Popup();
    const std::string line = p.songName + " - " + p.artistName;
    // Over the menus the song's line sits above the tab bar, out of the tabs' way.
    if (ui && ui->View().menuPagesVisible && !loading)
      widgets.Toast({w * 0.5f, h - style.TabBarHeight() - style.S(36)}, line);
    else
      r.DrawBoxedText(l.musicLine, line, 16, sdl::Rgba{230, 230, 230, 255});
  }
  // Drawn after the loading cover and the song line but before the toast, so a message such as the
  // reward for a finished video is painted later than the player.
  DrawAdPlayer(widgets);
  if (ui && ui->Overlay().View().toastVisible) {
    const HudRect& t = ui->Overlay().View().toastAtTop ? l.toastTop : l.toastBottom;
    widgets.Toast({t.x + t.w * 0.5f, t.y + t.h * 0.5f}, ui->Overlay().View().toastText);
  }
  if (ui && !loading) DrawAchievementBanner(widgets, ui->Profile().banner.View());
}

ui::PointerState GameApp::MenuPointer() const {
  const sdl::SdlPointer& p = loop_->Pointer();
  return {p.Pixel(), p.RawPressed(), p.RawHeld(), p.RawReleased()};
}

// Lays a frameless Dear ImGui input over a field that the styled widgets have drawn, and returns
// whether the text changed. The window is named after the id, so fields on the same page need
// different ids.
bool GameApp::EditText(const std::string& id, ui::Rect r, std::string& text, size_t maxLength, bool secret) {
  // The toolkit's field without its frame, over the styled one, its text at the style's size.
  const float fontScale = static_cast<float>(ui::Style(loop_->Camera().ScreenWidth(), loop_->Camera().ScreenHeight()).Font(ui::Type::Body)) / 20.0f;
  ImGui::SetNextWindowPos(ImVec2(r.x, r.y));
  ImGui::SetNextWindowSize(ImVec2(r.w, r.h));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  // Centres the text vertically, taking 20 pixels as its unscaled height. With a style size of 30
  // the scale is 1.5, so a field 60 high gets (60 - 30) / 2 = 15 above and below and 18 at the
  // sides. A field lower than its text gets no vertical padding instead of a negative one.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(r.h * 0.3f, std::max(0.0f, (r.h - 20.0f * fontScale) * 0.5f)));
  ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, ImVec4(1, 1, 1, 0.04f));
  ImGui::PushStyleColor(ImGuiCol_FrameBgActive, ImVec4(1, 1, 1, 0.06f));
  ImGui::Begin(("##field" + id).c_str(), nullptr, FIXED | ImGuiWindowFlags_NoBackground);
  ImGui::SetWindowFontScale(fontScale);
  ImGui::SetNextItemWidth(r.w);
  const bool changed = sdl::ui::InputText(id, text, maxLength, secret);
  // IsItemActive speaks of the last item, so this must come straight after the input. An inactive
  // field clears the mark only if it was its own; otherwise drawing a second field would wipe out
  // the mark of the one being typed in.
  if (ImGui::IsItemActive())
    widgets_.editing = id;
  else if (widgets_.editing == id)
    widgets_.editing.clear();
  ImGui::End();
  // Three colours and three style variables were pushed, and the same numbers must be taken off
  // again.
  ImGui::PopStyleColor(3);
  ImGui::PopStyleVar(3);
  return changed;
}

// Joins the styled start-up screen to the controller. The actions are rebuilt on each call, while
// what the screen must remember between frames is kept in boot_.
void GameApp::DrawBoot(ui::Widgets& w) {
  BootstrapController& b = screens_->Boot();
  ui::BootActions a;
  a.agree = [&b] { b.BtnContinue(); };
  a.readAgreement = [&b] { b.BtnEula(); };
  a.guest = [&b] { b.PlayAsGuest(); };
  a.social = [&b](const std::string& name, const std::string& password) { b.PlayViaSocialnet(name, password); };
  a.update = [&b] { b.OnBtnUpdate(); };
  a.quit = [&b] { b.OnBtnQuit(); };
  // OnBtnContinue belongs to the connection error and BtnContinue to the agreement; the two names
  // are easily swapped.
  a.retry = [&b] { b.OnBtnContinue(); };
  a.playOffline = [&b] { b.OnBtnPlayOffline(); };
  ui::DrawBootScreen(w, b.View(), b.LoadingBar(), boot_, a);
}

// Gathers what the menu pages may do into a set of actions that is rebuilt on each call, then
// draws the pages with it.
void GameApp::DrawMenus(ui::Widgets& w, UIManager& ui) {
  w.SetTextEditor([this](const std::string& id, ui::Rect r, std::string& text, size_t max, bool secret) {
    return EditText(id, r, text, max, secret);
  });
  MenuActions actions;
  actions.quit = [this] { quit_ = 0; };
  // Made when the menus are first drawn and kept between frames. Update drops it on a return to
  // the start-up, after which the next menus get a fresh one.
  if (!settings_) {
    settings_ = std::make_unique<SettingsController>(SettingsHooks{
        [this] { return online_ && screens_->UI() && !screens_->UI()->IsOffline(); },
        [this] { returnToStartup_ = true; }});
  }
  actions.settings = settings_.get();
  actions.openProfile = [&ui] { ui.Popups().EnablePopupOfType(PopupType::PlayerStats); };
  // Null after an offline start, because only Connect creates the store.
  actions.store = commerce_->Store();
  actions.playComputer = [&ui](int roomId) {
    const std::string name = PersistentManager::GetString(PersistentConstants::Username, "Player1");
    ui.StartComputerMatch({name, PlayerStatsManager::Instance().CurrentLevel(), ""}, {"Computer", 1, ""}, roomId);
  };
  actions.sendFriendRequest = [this](const std::string& id) {
    // The answer may arrive after the menus have changed, so the callback looks the UI up again
    // instead of capturing the reference this method was given.
    LoginManager::Instance().SendFriendRequest(id, [this](bool ok) {
      if (UIManager* u = screens_ ? screens_->UI() : nullptr) u->Overlay().Toast(ok ? "Friend request sent" : "Friend request failed", 2.0f);
    });
  };
  // Without a match connection both actions stay empty, so the pages can tell that online rooms
  // are not to be had.
  if (play_) {
    actions.openRoom = [this](const Room& room, bool friendMode) { play_->OpenRoom(room, friendMode); };
    // Gives the matchmaking controller only while its page is open, and null at other times.
    actions.matchMaker = [this]() -> MatchMakerController* { return play_->PageOpen() ? &play_->MatchMaker() : nullptr; };
  }
  DrawMenuPages(w, ui, menuState_, actions);
}

void GameApp::DrawPausePage(UIManager& ui) {
  PauseScreenController& p = *ui.Pause();
  const PauseView& v = p.View();
  // Where it always stood, one row taller for the cues.
  ImGuiIO& io = ImGui::GetIO();
  // The position is worked out for a height of 290 while the window is 350 high, so the extra 60
  // pixels go below: on a display 720 high it runs from 215 to 565.
  ImGui::SetNextWindowPos(ImVec2((io.DisplaySize.x - 420.0f) * 0.5f, (io.DisplaySize.y - 290.0f) * 0.5f));
  ImGui::SetNextWindowSize(ImVec2(420.0f, 350.0f));
  ImGui::Begin("##pause", nullptr, FIXED);
  sdl::ui::CentredText("PAUSED");
  ImGui::Separator();
  // The sliders change these local copies, since the view is read-only; the controller is told of
  // a new value only when a slider moves.
  float music = v.musicVolume, sfx = v.sfxVolume;
  if (sdl::ui::Slider("Music##music", music)) p.OnMusicVolumeChanged(music);
  if (sdl::ui::Slider("Sound##sfx", sfx)) p.OnSFXVolumeChanged(sfx);
  sdl::ui::Text("Aiming sensitivity");
  const char* names[3] = {"Fast", "Medium", "Slow"};
  // The stored sensitivity runs from 1 to 3 and the names from index 0, so 1 is "Fast" and 3 is
  // "Slow".
  for (int i = 1; i <= 3; ++i) {
    if (i > 1) ImGui::SameLine();
    // The radio button is a plain Dear ImGui call that knows nothing of VisibleTexts, so its label
    // is recorded by hand.
    sdl::VisibleTexts().Record(names[i - 1]);
    if (ImGui::RadioButton(names[i - 1], v.cueSensetivity == i)) p.OnCueSensetivityChanged(i);
  }
  ImGui::Spacing();
  if (sdl::ui::Button("Resume##resume", 180, 48)) p.OnBtnResume();
  ImGui::SameLine();
  if (sdl::ui::Button("Leave##leave", 180, 48)) p.OnBtnLeave();
  // The owned cues, to switch the one in play.
  if (sdl::ui::Button("Cues##pausecues", 368, 48)) ui.Popups().EnablePopupOfType(PopupType::CueSticks);
  ImGui::End();
}

// Shows what the results controller's view allows, row by row; the presses go back to the
// controller, which decides what appears next.
void GameApp::DrawResults(UIManager& ui) {
  GameOverController& res = *ui.Results();
  const GameOverView& v = res.View();
  BeginCentred("##results", 560, 420);
  sdl::ui::CentredText("MATCH OVER");
  ImGui::Separator();
  for (const ResultSlot* s : {&v.slot1, &v.slot2}) {
    // The level is added only when it is visible and not empty: "Anna" with "Level 3" becomes
    // "Anna  Level 3", and otherwise the name stands alone.
    const std::string line = s->name + (s->levelVisible && !s->levelText.empty() ? "  " + s->levelText : "");
    if (s->winner)
      sdl::ui::TextColoured(line + "   WINNER", 1.0f, 0.85f, 0.3f);
    else
      sdl::ui::Text(line);
    if (s->coinsVisible && !s->coinsText.empty()) sdl::ui::Text("   Coins " + s->coinsText);
  }
  if (v.potVisible) sdl::ui::Text("Pot " + v.PrizeChips);
  if (v.xpVisible) sdl::ui::Text(v.xpText);
  // Only one notice shows at a time, and the new level comes first; a new league waits until the
  // level notice is no longer visible.
  if (v.levelUpPopupVisible) {
    sdl::ui::TextColoured("LEVEL UP! " + v.levelUpText, 0.4f, 1.0f, 0.5f);
    if (sdl::ui::Button("OK##levelup", 120, 40)) res.BtnOkPopup();
  } else if (v.leagueUpPopupVisible) {
    sdl::ui::TextColoured("NEW LEAGUE " + v.leagueUpText, 0.4f, 1.0f, 0.5f);
    if (sdl::ui::Button("OK##league", 120, 40)) res.BtnOkLeaguePopup();
  }
  if (!v.rematchResponseText.empty()) sdl::ui::Text(v.rematchResponseText);
  // The rewarded video that raises the prize; the advertisement then plays over the page.
  if (v.adOfferVisible && sdl::ui::Button(v.adMultiplierText + " Watch a video##adoffer", 260, 48)) res.BtnIncreaseCoinsPressed();
  ImGui::Spacing();
  // The conditions come before the button, so a rematch that cannot be pressed is left out instead
  // of being drawn in grey.
  if (v.rematchVisible && v.rematchInteractable && sdl::ui::Button("Rematch##again", 200, 48)) res.BtnPlayAgain();
  if (v.rematchVisible) ImGui::SameLine();
  if (v.continueVisible && sdl::ui::Button("Continue##home", 200, 48)) res.BtnLoadHome();
  ImGui::End();
}

// Draws the tutorial's parts independently of each other, as the view's flags ask: the instruction
// text, the power bar hint, the opening window, and either the loading cover or the closing
// window.
void GameApp::DrawTutorial(UIManager& ui) {
  TutorialController& page = *ui.TutorialPage();
  const TutorialView& v = page.View();
  ImGuiIO& io = ImGui::GetIO();
  if (!v.text.empty()) {
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.13f), 0, ImVec2(0.5f, 0.0f));
    ImGui::Begin("##tutorialtext", nullptr, FIXED | ImGuiWindowFlags_AlwaysAutoResize);
    size_t start = 0;
    // Centres each line by itself. The test is <= so that an empty last line is kept: for "Hi\n"
    // the first pass draws "Hi" and sets start to 3, the text's size, and the second draws an
    // empty line and stops.
    while (start <= v.text.size()) {
      const size_t nl = v.text.find('\n', start);
      sdl::ui::CentredText(v.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
    ImGui::End();
  }
  if (v.powerBarVisible && table_) {
    // The bar runs up by itself as a hint until the player touches it.
    HudRenderer r(loop_->GetCanvas());
    // The player's own value wins as soon as the bar is pulled or stands above zero; until then
    // the moving hint value is drawn.
    const float value = GameInput::Pulled || table_->Slider().Value() > 0.0f ? table_->Slider().Value() : v.powerBarValue;
    r.DrawSlider(table_->Layout(), value, true);
  }
  if (v.beginScreenVisible) {
    BeginCentred("##tutorialbegin", 480, 200);
    sdl::ui::CentredText("Welcome to Orvanel Pool");
    sdl::ui::CentredText("Pot your first ball");
    if (sdl::ui::Button("BEGIN##begin", 460, 60)) page.BeginBtnPressed();
    ImGui::End();
  }
  // The loading cover takes the place of the closing window when both flags are set, so its button
  // cannot be pressed again while the menus load.
  if (v.loadingCoverVisible) {
    BeginCentred("##tutorialloading", 480, 120);
    sdl::ui::CentredText("Loading...");
    ImGui::End();
  } else if (v.endScreenVisible) {
    BeginCentred("##tutorialend", 480, 200);
    sdl::ui::CentredText("Well played!");
    sdl::ui::CentredText("You potted your first ball");
    if (sdl::ui::Button("MAIN MENU##mainmenu", 460, 60)) page.OnBtnMainMenu();
    ImGui::End();
  }
}

}  // namespace orv::app
