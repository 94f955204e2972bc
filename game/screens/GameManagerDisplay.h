/*
 * Connects the match controller and the display in both directions. The adapter answers each
 * question from the controller at the time of the call and caches nothing, and its few setters
 * write flags such as paused and game over straight back. The wiring object carries events the
 * other way, from the controller to the HUD.
 */
#pragma once
#include <functional>

#include "game/core/CallbackList.h"
#include "game/match/GameManager.h"
#include "game/screens/HUDScreenController.h"
#include "game/match/IMatchForDisplay.h"

namespace orv {

// The match controller as the display reads it.
class GameManagerDisplay : public IMatchForDisplay {
 public:
  // Keeps a reference, so the controller must outlive the adapter.
  explicit GameManagerDisplay(GameManager& gm) : gm_(gm) {}

  GameModes GameMode() const override { return gm_.GameMode; }
  bool AIEnabled() const override { return gm_.AIEnabled; }
  bool IsTournament() const override { return gm_.isTournament; }
  int CurrenRoomId() const override { return gm_.currenRoomId; }
  Players CurrentTurn() const override { return gm_.CurrentTurn(); }
  float GetTimeElapsed() const override { return gm_.GetTimeElapsed(); }
  std::string PlayerName(Players player) const override;
  BallType GetBallType(Players player) const override { return gm_.GetBallType(player); }
  // The reference leads into the player's profile, or to a shared empty list; copy it if it must
  // survive later changes to the match.
  const std::vector<BallId>& BallsPocketed(Players player) const override;
  int BallsPocketByMe(Players player) const override;
  const std::vector<BallId>& ShotPocketedBalls() const override { return gm_.ShotPocketedBalls(); }
  void SetPaused(bool paused) override { gm_.isPaused = paused; }
  bool IsPaused() const override { return gm_.isPaused; }
  void SetGameOver() override { gm_.isGameover = true; }
  void OnTurnStart(Players player) override { gm_.OnTurnStart(player); }
  void SetCall8BallPot(bool open) override { gm_.call8BallPot = open; }
  // Calling an empty std::function throws, so the hook is tested first.
  bool RoomRequiresPocketCall() const override { return roomRequiresPocketCall && roomRequiresPocketCall(); }

  // The room's pot8Ball option (online layer); unset means no call.
  std::function<bool()> roomRequiresPocketCall;

 private:
  GameManager& gm_;
};

// Subscribes the match page to the match controller's callback lists for its lifetime.
class MatchDisplayWiring {
 public:
  MatchDisplayWiring(GameManager& gm, HUDScreenController& hud);
  ~MatchDisplayWiring();
  // A copy would hold the same handles and unsubscribe them a second time.
  MatchDisplayWiring(const MatchDisplayWiring&) = delete;
  MatchDisplayWiring& operator=(const MatchDisplayWiring&) = delete;

 private:
  GameManager& gm_;
  CallbackList<>::Handle init_ = 0;
  CallbackList<Players>::Handle turnEnd_ = 0, gameOver_ = 0;
  CallbackList<const std::string&, FoulTypes, Players>::Handle message_ = 0;
};

}  // namespace orv
