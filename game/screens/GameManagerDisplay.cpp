/*
 * Reads per-player details from the match controller's profiles for the display, falling back to
 * an empty or zero result when a player has no profile. It also forwards four of the controller's
 * callback lists to the HUD for as long as the wiring object lives.
 */
#include "game/screens/GameManagerDisplay.h"

namespace orv {
namespace {
// Handed out by reference when there is no profile, so it needs static lifetime; a local vector
// would dangle.
const std::vector<BallId> NO_BALLS;
}

std::string GameManagerDisplay::PlayerName(Players player) const {
  const PlayerProfile* p = gm_.GetPlayerProfileForPlayer(player);
  return p ? p->PlayerName : std::string();
}

const std::vector<BallId>& GameManagerDisplay::BallsPocketed(Players player) const {
  const PlayerProfile* p = gm_.GetPlayerProfileForPlayer(player);
  return p ? p->ballsPocketed : NO_BALLS;
}

int GameManagerDisplay::BallsPocketByMe(Players player) const {
  const PlayerProfile* p = gm_.GetPlayerProfileForPlayer(player);
  return p ? p->ballsPocketByMe : 0;
}

MatchDisplayWiring::MatchDisplayWiring(GameManager& gm, HUDScreenController& hud) : gm_(gm) {
  // These lambdas capture the HUD by reference, so it must stay alive until the destructor has
  // unsubscribed them.
  init_ = gm.OnInitComplete.Subscribe([&hud] { hud.OnInitComplete(); });
  turnEnd_ = gm.OnTurnEndAction.Subscribe([&hud](Players p) { hud.OnTurnEnd(p); });
  gameOver_ = gm.OnGameOver.Subscribe([&hud](Players w) { hud.OnGameOver(w); });
  message_ = gm.PassMessage.Subscribe(
      [&hud](const std::string& text, FoulTypes foul, Players p) { hud.OnPassMessage(text, foul, p); });
}

MatchDisplayWiring::~MatchDisplayWiring() {
  gm_.OnInitComplete.Unsubscribe(init_);
  gm_.OnTurnEndAction.Unsubscribe(turnEnd_);
  gm_.OnGameOver.Unsubscribe(gameOver_);
  gm_.PassMessage.Unsubscribe(message_);
}

}  // namespace orv
