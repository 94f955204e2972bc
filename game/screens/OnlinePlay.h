#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/core/CallbackList.h"
#include "game/core/Random.h"
#include "game/online/MatchMakerController.h"
#include "game/online/TandemConnection.h"

namespace orv {

class CueController;
class UIManager;

// This player as matchmaking and the match display show them.
struct OnlineIdentity {
  std::string name;
  int32_t level = 1;
  std::string picture;
  std::string backendId;
  LoginType loginType = LoginType::Guest;
};

// The online side of the menus and the match for one window: the connection controller and the
// matchmaking page on one realtime client, with the connection's room events routed to the
// matchmaking page and its match events to the match page, the results page and the rematch.
// A fresh connection and page are made for every match, as the menus are reloaded after one.
class OnlinePlay final : public ITandemScreens {
 public:
  OnlinePlay(IRealtimeClient& client, std::function<RealtimeSettings()> settings, GameManager& gm, Scheduler& scheduler,
             std::function<UIManager*()> ui, IEntryFeeWallet& wallet, std::function<OnlineIdentity()> identity);
  ~OnlinePlay() override;
  OnlinePlay(const OnlinePlay&) = delete;
  OnlinePlay& operator=(const OnlinePlay&) = delete;

  // Opens the matchmaking page for room: the public search at once, or (friendMode) the choice of
  // hosting or joining with a code.
  void OpenRoom(const Room& room, bool friendMode);
  // Invites a friend: a private room named for this player is made in room, and invited(code) is
  // called with the name the friend joins by (AcceptInvitation on their side) once it exists.
  void InviteFriend(const Room& room, std::function<void(const std::string& roomName)> invited);
  // Whether the matchmaking page is up (it replaces the menu pages while it is).
  bool PageOpen() const { return pageOpen_; }
  MatchMakerController& MatchMaker() { return *matchMaker_; }
  TandemConnection& Connection() { return *tandem_; }
  // The voice client every connection of this device drives (null: no voice); kept across the
  // fresh connections a cancel or a rematch makes.
  void SetVoice(ChorusVoice* voice);

  // Per frame: the client's completions, the turn clock, the stake animation, a rematch due.
  void Update();
  // The online match's table scene is up (against a person): its stroke component joins the
  // connection and the handshake that numbers the players starts. Before the table goes, its
  // stroke component and the connection's stick hooks are let go.
  void OnTableLoaded(CueController& cue);
  void OnTableUnloaded();
  // Lets the table go without a fresh connection (the window closing).
  void DetachTable();
  // Raised at every online turn begin (after the match page's turn display).
  CallbackList<> TurnBegins;

  // ITandemScreens
  void RaiseFeedback(MatchingStatus status) override;
  void MatchFound() override { matchMaker_->MatchFound(); }
  void OnRoomCreated(const std::string& name) override { matchMaker_->OnRoomCreated(name); }
  void IncorrectRoom() override { matchMaker_->IncorrectRoom(); }
  void RestartMatchMaker() override { matchMaker_->RestartMatchMaker(); }
  void OnOpponentDetails(const OpponentDetails& details) override { matchMaker_->OnOpponentDetailsFetched(details); }
  void StartMatchDisplay(Players me) override;
  void BeginTurnDisplay(Players onTurn, Players me) override;
  void OnDisconnected() override;
  void OnReconnected() override;
  void ShowCalledPocket(int pocket) override;
  void ShowOpponentWantsRematch(const std::string& name) override;
  void LoadPlayAgainScene(const RematchPlan& plan) override;

 private:
  ChorusVoice* voice_ = nullptr;
  void MakeConnection();
  void Open(const Room& room, bool friendMode);
  void StartMatch();

  IRealtimeClient& client_;
  std::function<RealtimeSettings()> settings_;  // read at each connection: the ticket comes with the login
  GameManager& gm_;
  Scheduler& scheduler_;
  std::function<UIManager*()> ui_;
  IEntryFeeWallet& wallet_;
  std::function<OnlineIdentity()> identity_;
  SeededRandom random_;
  std::unique_ptr<TandemConnection> tandem_;
  std::unique_ptr<MatchMakerController> matchMaker_;
  std::function<void(const std::string&)> invited_;
  std::optional<RematchPlan> rematch_;
  bool rematchDue_ = false;  // the menus are coming back for the rematch's search
  bool pageOpen_ = false;
  bool startDue_ = false;
  std::optional<Players> displayDue_;  // the players were numbered before the match page existed    // the countdown ended: the match starts after this frame's callbacks
};

}  // namespace orv
