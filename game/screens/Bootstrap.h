#pragma once
#include <string>

#include "game/screens/SceneFlow.h"

namespace orv {

// The game's shipped data tables as JSON texts.
struct ShippedData {
  std::string rooms;      // RoomData.json
  std::string xp;         // XPData.json
  std::string inventory;  // Inventory.json (may be empty: the wallet's built-in start)
};

// The controller of the "Bootstrap" scene on its offline path: builds the rule data from the
// shipped tables without any backend call and loads the menus.
class BootstrapController {
 public:
  explicit BootstrapController(SceneFlow& scenes) : scenes_(scenes) {}

  // The offline start (once): builds the room catalogue, the level table, the wallet and the cue
  // collection from the cue file, then loads "UI" alone. False, with the reason in Error() and
  // nothing loaded, when a table does not parse.
  bool InitOffline(const ShippedData& data);
  // The loading bar while "UI" loads, 0..1.
  float LoadingBar() const { return scenes_.IsLoading() ? scenes_.Progress() : (uiLoaded_ ? 1.0f : 0.0f); }
  const std::string& Error() const { return error_; }
  bool PlayOfflinePressed() const { return playOfflinePressed; }

 private:
  SceneFlow& scenes_;
  bool playOfflinePressed = false;
  bool uiLoaded_ = false;
  std::string error_;
};

}  // namespace orv
