#pragma once
#include <functional>
#include <string>

#include "game/core/Scheduler.h"
#include "game/screens/HUDScreenController.h"
#include "game/match/IMatchForDisplay.h"
#include "game/screens/IResultsEconomy.h"
#include "game/screens/NotificationQueue.h"

namespace orv {

// One player's place on the results page.
struct ResultSlot {
  bool winner = false;
  std::string name;
  std::string picture;
  std::string levelText;
  bool levelVisible = true;
  std::string coinsText;
  bool coinsVisible = true;
  bool messageBubbleVisible = false;
  std::string messageText;
  bool emojiBubbleVisible = false;
  std::string emoji;
};

// What the window draws of the results page. Slot 1 shows the opponent (PlayerOne in pass and
// play), slot 2 the local player (PlayerTwo in pass and play). Buttons call the Btn... methods.
struct GameOverView {
  ResultSlot slot1, slot2;
  bool potVisible = false;
  std::string PrizeChips;  // the pot, counted down while the winner's coins count up
  bool xpVisible = false;
  std::string xpText;      // "+40 XP"
  bool continueVisible = false;
  bool rematchVisible = false;
  bool rematchInteractable = true;
  std::string rematchResponseText;
  bool messageButtonVisible = true;
  bool adOfferVisible = false;
  std::string adMultiplierText;  // "x1.5"
  bool backgroundVisible = true;
  bool levelUpPopupVisible = false;
  std::string levelUpText;       // the new level
  bool leagueUpPopupVisible = false;
  std::string leagueUpText;      // the new league in upper case
  bool addFriendVisible = false;
  bool addFriendInteractable = true;
  std::string addFriendText;
  std::string shareString;
};

// What the results page asks of the rest of the game; every hook is optional.
struct GameOverHooks {
  std::function<void()> switchTableOff;  // every ball, the table and the in-match controls hidden
  std::function<void()> leaveVoiceChannel;
  std::function<void()> loadHome;
  std::function<void()> resetOnlineTurn;
  std::function<void()> sendPlayAgain;
  std::function<void()> sendPlayAgainAck;
  std::function<void()> loadPlayAgainScene;
  std::function<bool()> opponentIsFriend;
  std::function<void(std::function<void()>)> sendFriendRequest;  // calls back once sent
  std::function<void(const std::string&, const std::string&)> share;  // text, subject
  std::function<void()> openStorePage;
};

// The page that follows every match: settles it with the economy (statistics, experience, the
// winner's prize), counts the coins up, offers the rewarded advertisement, the level-up and
// league-up popups, the rematch, sharing and the way home.
class GameOverController {
 public:
  static constexpr float COUNT_UP_SECONDS = 3.0f;
  static constexpr float REMATCH_DELAY_SECONDS = 2.0f;
  static constexpr float BUBBLE_SECONDS = 3.0f;
  static constexpr const char* DOWNLOAD_ADDRESS = "https://orvanel.example/download";

  // The players as the match display showed them; economy and backend may be null (pass and play).
  GameOverController(Scheduler& scheduler, IMatchForDisplay& match, NotificationQueue& banners,
                     IResultsEconomy* economy, IResultsBackend* backend, GameOverHooks hooks = {});
  ~GameOverController();
  GameOverController(const GameOverController&) = delete;
  GameOverController& operator=(const GameOverController&) = delete;

  void SetPlayers(Players localPlayer, const PlayerInfo& local, const PlayerInfo& opponent);
  // Settles and fills the page; called once when it opens.
  void SetPostMatchData(Players playerWon);
  // Reports the match length, seconds.
  void SetGameplayTime(double seconds);

  void BtnPlayAgain();
  void BtnLoadHome();
  void BtnAddFriend();
  void OnBtnSharePressed();
  void OnBtnRatePressed();
  void BtnIncreaseCoinsPressed();
  // Closes the level-up popup (and opens the league-up popup when the league changed).
  void BtnOkPopup();
  // Closes the league-up popup.
  void BtnOkLeaguePopup();

  // Shows or hides the page's background while a level-up popup is up.
  void EnableGameOverUI() { view_.backgroundVisible = true; }
  void DisableGameOverUI() { view_.backgroundVisible = false; }

  void OnOpponentWantsToPlayAgain();
  void OnAdCompleted();
  // The friend request has reached the backend.
  void OnRequestSent() { view_.addFriendText = "Friend Request Sent"; }
  // Opponent's message and emoji go to slot 1, the local player's to slot 2.
  void OnMessageSent(const std::string& text) { ShowBubble(view_.slot1, text, false); }
  void EnableRecievedEmoji(const std::string& emoji) { ShowBubble(view_.slot1, emoji, true); }
  void OnMessageSentByUser(const std::string& text) { ShowBubble(view_.slot2, text, false); }
  void OnEmojiSent(const std::string& emoji) { ShowBubble(view_.slot2, emoji, true); }

  const GameOverView& View() const { return view_; }
  bool IsCounting() const { return scheduler_.IsPending(countUp_); }
  int Prize() const { return prize_; }

 private:
  void CountUp(ResultSlot& slot, int finalValue);
  void AfterCountUp();
  void PayPrize();
  void ShowBubble(ResultSlot& slot, const std::string& content, bool emoji);
  bool ComputerMatch() const { return match_.AIEnabled(); }

  Scheduler& scheduler_;
  IMatchForDisplay& match_;
  NotificationQueue& banners_;
  IResultsEconomy* economy_;
  IResultsBackend* backend_;
  IResultsBackend noBackend_;
  GameOverHooks hooks_;
  Players localPlayer_ = Players::PlayerOne;
  PlayerInfo local_, opponent_;
  int CurrentLevel = 1;
  std::string CurrentLeague;
  RoomCost room_;
  int prize_ = 0;
  bool opponentWantsRematch_ = false;
  bool iWantRematch_ = false;
  Scheduler::Handle countUp_ = 0;
  Scheduler::Handle bubble1_ = 0, bubble2_ = 0;
  GameOverView view_;
};

}  // namespace orv
