// orvanel-sim screens [DIR]: runs the screen flow headless on a manual clock, from the offline
// start through the menus into one match and its results page, and prints what the screens showed.
#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "apps/orvanel-sim/Command.h"
#include "apps/orvanel-sim/TableJson.h"
#include "game/account/GameConfig.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/RoomData.h"
#include "game/match/GameManager.h"
#include "game/platform/SettingsStore.h"
#include "game/screens/GameScreens.h"
#include "host/headless/ManualClock.h"
#include "host/headless/MemorySettingsStore.h"

namespace orv::sim {
namespace {
using nlohmann::json;

// Returns the whole file as text. A missing optional file gives an empty text, the same as a file
// that is there but empty.
std::string ReadFile(const std::string& dir, const char* name, bool required) {
  std::ifstream f(dir + "/" + name);
  if (!f) {
    if (required) throw BadInput(dir + "/" + name + " cannot be read");
    return "";
  }
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// PlayerOne wins if the field is absent. "None" is a name that Parse knows but is refused here,
// because the run needs a real winner to announce.
Players WinnerField(const json& in) {
  if (!in.contains("winner")) return Players::PlayerOne;
  Players p = Players::None;
  if (!in["winner"].is_string() || !Parse(in["winner"].get<std::string>(), p) || p == Players::None)
    throw BadInput("\"winner\" must be \"PlayerOne\" or \"PlayerTwo\"");
  return p;
}

// Hidden coins or levels become null, so the output shows what is visible and not a text left in
// the view.
json SlotJson(const ResultSlot& s) {
  return {{"name", s.name}, {"winner", s.winner}, {"coins", s.coinsVisible ? json(s.coinsText) : json(nullptr)},
          {"level", s.levelVisible ? json(s.levelText) : json(nullptr)}};
}

// Checks the request and the data files, then drives GameScreens frame by frame on a manual clock:
// start, menu choice, forced game over, results. The match is not played out; the tool raises its
// end with the requested winner.
int RunScreens(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream&) {
  if (args.size() > 1) throw BadInput("usage: orvanel-sim screens [DIR] < {\"match\":\"passAndPlay\",...}");
  const std::string dir = args.empty() ? ShippedFolder() : args[0];
  const json req = ReadObject(in);
  RejectUnknownFields(req, {"match", "winner", "tutorialComplete"}, "the input");
  const bool tutorialDone = BoolField(req, "tutorialComplete", true);
  if (req.contains("match") && !req["match"].is_string()) throw BadInput("\"match\" must be a text");
  const std::string match = req.value("match", std::string("none"));
  if (match != "none" && match != "passAndPlay" && match != "computer")
    throw BadInput("\"match\" must be \"none\", \"passAndPlay\" or \"computer\"");
  const Players winner = WinnerField(req);

  std::vector<MusicData> tracks;
  std::string error;
  if (!ParseMusicCatalogue(ReadFile(dir, "Music.json", true), tracks, error)) throw BadInput("Music.json: " + error);
  // Rooms and XP tables must be present, while Inventory.json may be missing.
  const ShippedData data{ReadFile(dir, "RoomData.json", true), ReadFile(dir, "XPData.json", true),
                         ReadFile(dir, "Inventory.json", false)};

  QuietLog();
  MemorySettingsStore store;
  // The singletons and the store go back to their defaults however the run ends.
  struct Session {
    // The store is installed before the singletons are reset, so an instance made afterwards finds
    // this store and not the default one.
    explicit Session(MemorySettingsStore& s) {
      SetSettingsStore(&s);
      GameConfig::ResetInstance();
      GameManager::ResetInstance();
    }
    ~Session() {
      GameManager::ResetInstance();
      GameConfig::ResetInstance();
      SetSettingsStore(nullptr);
    }
  } session(store);
  // Has to be set before GameScreens is built and started, so that the flow sees it from the
  // beginning.
  if (tutorialDone) store.SetInt("com.vantorel.tutorialComplete", 1);
  ManualClock clock;
  json result;
  {
    // The callback returns a constant 0.5, so it brings no variation between runs. The game is
    // destroyed before the session resets the GameManager it was given.
    GameScreens game(clock, *GameManager::Instance(), data, tracks, [] { return 0.5; });
    if (!game.Start()) throw BadInput(game.Boot().Error());
    std::vector<std::string> banners;
    // Advances the game in steps of 1/60 second, so run(0.5) is about 30 frames. The clock moves
    // before each frame. A banner is noted when its text differs from the last one noted, so one
    // that stays up for many frames appears once.
    const auto run = [&](double seconds) {
      for (double t = 0; t < seconds; t += 1.0 / 60.0) {
        clock.Tick(1.0f / 60.0f);
        game.Frame(1.0f / 60.0f, nullptr);
        if (game.UI()) {
          const auto& q = game.UI()->Overlay().Banners();
          if (q.IsShowing() && (banners.empty() || banners.back() != q.Current())) banners.push_back(q.Current());
        }
      }
    };
    run(0.5);
    // The helper above tolerates a missing UI, but from here on it is dereferenced, so the first
    // half second must have created it.
    UIManager& ui = *game.UI();
    if (match == "passAndPlay") {
      ui.PassNPlay()->OnBtnPassNPlay();
    } else if (match == "computer") {
      // The room catalogue's reader guarantees the first online mode at least one room.
      const auto rooms = GameConfig::Instance().roomData;
      const auto& online = rooms->System().options.online;
      if (online.empty() || online.front().Rooms.empty()) throw BadInput("RoomData.json lists no room to play in");
      const int roomId = online.front().Rooms.front().id;
      // A refused start is reported with the toast the player would see, as bad input.
      if (!ui.StartComputerMatch({"Player1", 1, ""}, {"Guest", 1, ""}, roomId))
        throw BadInput(ui.Overlay().View().toastText);
    }
    run(0.5);
    // Without a HUD no match is on screen, so no game over is raised.
    if (match != "none" && ui.Hud()) {
      GameManager::Instance()->OnGameOver.Raise(winner);
      run(4.0);
    }
    result["scenes"] = game.Scenes().History();
    result["page"] = ui.Pager().View().currentPage;
    result["offline"] = ui.Pager().View().offline;
    // Scenes, page and banners are taken before the extra time below, so they do not include what
    // changes while the results page runs.
    result["banners"] = banners;
    if (GameOverController* r = ui.Results()) {
      // Gives the results page another 3.5 seconds before its view is read, so the values reflect
      // that later state. Without a results page the "results" key is left out.
      run(3.5);
      const auto& v = r->View();
      result["results"] = {{"slot1", SlotJson(v.slot1)}, {"slot2", SlotJson(v.slot2)},
                           {"xp", v.xpVisible ? json(v.xpText) : json(nullptr)}, {"continue", v.continueVisible}};
    }
    result["chips"] = InventoryManagementSystem::Instance().Chips();
  }
  out << result.dump() << "\n";
  return 0;
}

RegisterCommand reg("screens", "[DIR] < request: run the menus and one match headless and print what the screens showed",
                    RunScreens);

}  // namespace
}  // namespace orv::sim
