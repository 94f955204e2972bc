#pragma once
// A real match controller on a real ball list, with every callback recorded in order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/account/GameConfig.h"
#include "game/core/GameInput.h"
#include "game/match/GameManager.h"
#include "game/match/GameProperties.h"
#include "game/shot/TableWorld.h"
#include "game/table/TableLayout.h"
#include "host/headless/MemorySettingsStore.h"

namespace orv::test {

struct Message {
  std::string text;
  FoulTypes foul;
  Players player;
};

class MatchTest : public ::testing::Test {
 public:
  void SetUp() override {
    settings = std::make_unique<MemorySettingsStore>();
    SetSettingsStore(settings.get());
    GameConfig::ResetInstance();
    GameManager::ResetInstance();
    gm = GameManager::Instance();
    world = std::make_unique<TableWorld>(TableLayout::Default(), *gm, [] { return CueValues{5.0f, 1.0f}; });
    table = &world->table;
    gm->reRack = [this] { world->ReRack(); };
    GameInput::Reset();
    log.clear();
    messages.clear();
    gm->OnInitComplete.Subscribe([this] { log.push_back("init"); });
    gm->OnTurnEndAction.Subscribe([this](Players p) { log.push_back("turnEnd:" + std::string(ToString(p))); });
    gm->OnGameOver.Subscribe([this](Players p) { log.push_back("gameOver:" + std::string(ToString(p))); });
    gm->OnMoveCueBallByHand.Subscribe([this] { log.push_back("hand"); });
    gm->OnDisableMoveCueBallByHand.Subscribe([this] { log.push_back("handOff"); });
    gm->OnTutorialComplete.Subscribe([this] { log.push_back("tutorial"); });
    gm->PassMessage.Subscribe([this](const std::string& t, FoulTypes f, Players p) { messages.push_back({t, f, p}); });
  }
  void TearDown() override {
    GameManager::ResetInstance();
    GameConfig::ResetInstance();
    SetSettingsStore(nullptr);
  }

  void StartPassAndPlay() {
    GameConfig::Instance().SetPlayer1Name("Ann");  // the names entered on the pass-and-play page
    GameConfig::Instance().SetPlayer2Name("Bob");
    gm->GameMode = GameModes::PassAndPlay;
    gm->Init();
    gm->SetNames("Ann", "Bob");
    gm->OnTurnStart(Players::PlayerOne);
  }
  // Against the computer: the person (PlayerOne) breaks, every turn begins with OnTurnStart.
  void StartComputer() {
    gm->GameMode = GameModes::PlayOnline;
    gm->AIEnabled = true;
    gm->Init();
    gm->SetNames("Me", "Robo");
    gm->SetCurrentTurn(0);
    gm->OnTurnStart(gm->CurrentTurn());
  }
  // Online against a person; this device plays `local`.
  void StartOnline(Players local) {
    gm->GameMode = GameModes::PlayOnline;
    gm->playerSource.localPlayer = [local] { return local; };
    gm->playerSource.localName = [] { return std::string("Me"); };
    gm->playerSource.opponentName = [] { return std::string("Them"); };
    gm->Init();
    gm->SetNames("P1", "P2");
    gm->SetCurrentTurn(0);
    gm->OnTurnStart(gm->CurrentTurn());
  }

  // Shot events, in the order the table reports them.
  void Hit(BallId b) {
    gm->OnBallMoved(b);
    gm->OnBallToBallContact(BallId::CueBall, b);
  }
  void Rails(int n, BallId b = BallId::CueBall) {
    for (int i = 0; i < n; ++i) gm->OnBallHitRail(b);
  }
  void Pot(BallId b, PocketId p = PocketId::One) { gm->OnPocketed(b, p); }
  // Ends the shot of the player on turn; against the computer the next turn begins as the display begins it.
  bool End(bool timeout = false) {
    const bool passed = gm->OnTurnEnd(gm->CurrentTurn(), timeout);
    if (gm->AIEnabled && !gm->isGameover) gm->OnTurnStart(gm->CurrentTurn());
    return passed;
  }
  // A legal break of the player on turn that pots nothing.
  bool LegalBreak() {
    Hit(BallId::Ball1);
    Rails(4, BallId::Ball2);
    return End();
  }
  // Gives each player a group straight away (player one `p1Type`) with nothing credited.
  void AssignGroups(BallType p1Type) {
    gm->isBreak = false;
    gm->isBallTypeAssigned = true;
    gm->Player1()->PlayerBallType = p1Type;
    gm->Player2()->PlayerBallType = GameManager::GetOtherBallType(p1Type);
  }
  // Credits the seven balls of a player's group, putting them on the 8.
  void PutOnEight(Players player) {
    PlayerProfile* p = gm->GetPlayerProfileForPlayer(player);
    for (BallId b : GameProperties::GetBallsForBallType(p->PlayerBallType)) p->IncreamentScore(b);
  }

  std::unique_ptr<MemorySettingsStore> settings;
  GameManager* gm = nullptr;
  std::unique_ptr<TableWorld> world;  // the table the match is played on, with its stroke component
  BallManager* table = nullptr;
  std::vector<std::string> log;
  std::vector<Message> messages;
};

}  // namespace orv::test
