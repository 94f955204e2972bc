/*
 * Settles a finished match with the economy and fills a view struct that the window draws.
 * SetPlayers has to come before SetPostMatchData, which needs to know the local player to tell a
 * win from a loss. A coin count-up then runs on the scheduler, and its end reveals Continue and,
 * where allowed, the rematch. Later button presses and messages from the opponent update the same
 * view and call optional hooks.
 */
#include "game/screens/GameOverController.h"

#include <cstdint>

#include "game/audio/AudioController.h"
#include "game/core/VectorMath.h"
#include "game/screens/TextFormat.h"

namespace orv {
namespace {
const std::string SHARE_INVITE = "Hey! Come play Orvanel Pool with me. Visit ";
const std::string SHARE_WON = "Hey! I just won in Orvanel Pool. Visit ";
}  // namespace

// A null backend is replaced by the member noBackend_, so later calls need no null check. The
// economy has no such replacement and is tested where it may be missing.
GameOverController::GameOverController(Scheduler& scheduler, IMatchForDisplay& match, NotificationQueue& banners,
                                       IResultsEconomy* economy, IResultsBackend* backend, GameOverHooks hooks)
    : scheduler_(scheduler),
      match_(match),
      banners_(banners),
      economy_(economy),
      backend_(backend ? backend : &noBackend_),
      hooks_(std::move(hooks)) {
  view_.shareString = SHARE_INVITE + DOWNLOAD_ADDRESS + " for downloading the game";
}

// These timers write through pointers into this object, so they must not fire after it is gone.
GameOverController::~GameOverController() {
  scheduler_.Cancel(countUp_);
  scheduler_.Cancel(bubble1_);
  scheduler_.Cancel(bubble2_);
}

void GameOverController::SetPlayers(Players localPlayer, const PlayerInfo& local, const PlayerInfo& opponent) {
  localPlayer_ = localPlayer;
  local_ = local;
  opponent_ = opponent;
}

void GameOverController::SetPostMatchData(Players playerWon) {
  match_.SetGameOver();
  banners_.Clear();
  view_.levelUpPopupVisible = false;
  // Taken before OnGameOver books the match. Read any later, the level test further down would
  // compare the new level with itself.
  if (economy_) {
    CurrentLevel = economy_->CurrentLevel();
    CurrentLeague = economy_->CurrentRank();
  }
  const bool tournament = match_.IsTournament();
  if (ComputerMatch() || tournament) view_.rematchVisible = false;

  if (match_.GameMode() == GameModes::PassAndPlay || !economy_) {
    // Nothing is settled with the economy between two people on one device.
    view_.slot1.coinsVisible = view_.slot2.coinsVisible = false;
    view_.slot1.levelVisible = view_.slot2.levelVisible = false;
    view_.xpVisible = false;
    view_.messageButtonVisible = false;
    view_.rematchVisible = false;
    view_.potVisible = false;
    view_.slot2.winner = playerWon == Players::PlayerTwo;
    // Derived from slot 2, so exactly one slot is marked as winner, whatever value comes in.
    view_.slot1.winner = !view_.slot2.winner;
    view_.slot1.name = match_.PlayerName(Players::PlayerOne);
    view_.slot2.name = match_.PlayerName(Players::PlayerTwo);
    // No count-up runs on this path, so Continue has to be shown here.
    view_.continueVisible = true;
    if (hooks_.switchTableOff) hooks_.switchTableOff();
    return;
  }

  view_.slot1.levelText = "LV" + std::to_string(opponent_.level);
  view_.slot1.name = opponent_.name;
  view_.slot1.picture = opponent_.picture;
  view_.slot2.levelText = "LV" + std::to_string(local_.level);
  view_.slot2.name = local_.name;
  view_.slot2.picture = local_.picture;

  economy_->OnGameOver(playerWon, match_.CurrenRoomId(), match_.BallsPocketByMe(localPlayer_));

  view_.slot1.coinsVisible = view_.slot2.coinsVisible = !tournament;
  view_.potVisible = !tournament;
  room_ = economy_->GetOnlineRoomDetails(match_.CurrenRoomId());
  const int entry = room_.isFullBid ? economy_->FullBidRoomEntryFee() : room_.EntryFee;
  // The product is formed in 64 bits and then clamped to 0..INT32_MAX. A fee of 2,000,000,000 with
  // a factor of 2 gives 4,000,000,000, which is stored as 2,147,483,647 instead of overflowing.
  const int64_t prize = static_cast<int64_t>(entry) * room_.PrizeFactor;
  prize_ = prize > INT32_MAX ? INT32_MAX : (prize < 0 ? 0 : static_cast<int>(prize));
  view_.PrizeChips = FormatThousands(prize_);

  const bool won = playerWon == localPlayer_;
  if (won) {
    view_.slot2.winner = true;
    view_.slot1.coinsText = "0";
    CountUp(view_.slot2, prize_);
    // The wallet is credited at once, not when the animation ends, so leaving the page early does
    // not cost the winner the prize.
    PayPrize();
    view_.shareString = SHARE_WON + DOWNLOAD_ADDRESS + " for downloading the game.";
    if (!tournament && backend_->IsRewardedVideoAvailable()) {
      view_.adOfferVisible = true;
      view_.adMultiplierText = "x1.5";
    }
  } else {
    view_.slot1.winner = true;
    view_.slot2.coinsText = "0";
    CountUp(view_.slot1, prize_);
  }
  view_.xpVisible = true;
  view_.xpText = "+" + std::to_string(economy_->XPForCurrentRoom()) + " XP";

  // Going from level 4 to 5 opens the popup with "5". A league change is looked at only when the
  // level rose, and is kept as a flag in the economy until BtnOkPopup reads it.
  if (economy_->CurrentLevel() > CurrentLevel) {
    if (hooks_.switchTableOff) hooks_.switchTableOff();
    view_.levelUpPopupVisible = true;
    view_.levelUpText = std::to_string(economy_->CurrentLevel());
    if (economy_->CurrentRank() != CurrentLeague) economy_->SetLeagueUpdated(true);
    DisableGameOverUI();
  }
  if (hooks_.leaveVoiceChannel) hooks_.leaveVoiceChannel();
  if (hooks_.switchTableOff) hooks_.switchTableOff();
  // Without the opponentIsFriend hook the friendship is unknown, and the button stays hidden.
  if (!ComputerMatch() && hooks_.opponentIsFriend && !hooks_.opponentIsFriend()) view_.addFriendVisible = true;
}

// Starts the animation, or in a tournament, where coins are hidden, goes straight to the final
// state. The slot must be a member of view_, because the tween keeps its address.
void GameOverController::CountUp(ResultSlot& slot, int finalValue) {
  if (match_.IsTournament()) {
    AfterCountUp();
    return;
  }
  AudioController::PlayUISFX(1);
  slot.coinsText = "0";
  ResultSlot* target = &slot;
  countUp_ = scheduler_.Tween(
      COUNT_UP_SECONDS,
      [this, target, finalValue](float t) {
        // The two figures move in opposite directions: with a prize of 1,000, t = 0.25 shows 250
        // in the slot and 750 in the pot.
        const float v = static_cast<float>(finalValue);
        target->coinsText = FormatThousands(static_cast<int64_t>(Lerp(0.0f, v, t)));
        view_.PrizeChips = FormatThousands(static_cast<int64_t>(Lerp(v, 0.0f, t)));
      },
      [this, target, finalValue] {
        // Written again from the integer, since a float cannot hold every large value: 16,777,217
        // would show as 16,777,216.
        target->coinsText = FormatThousands(finalValue);
        AfterCountUp();
      });
}

void GameOverController::AfterCountUp() {
  view_.potVisible = false;
  view_.continueVisible = true;
  // The comparison is strict: with an entry fee of 100, a player holding exactly 100 chips gets no
  // rematch button.
  if (!ComputerMatch() && !match_.IsTournament() && economy_ && economy_->Chips() > room_.EntryFee) {
    view_.rematchVisible = true;
  }
}

void GameOverController::PayPrize() {
  if (match_.IsTournament() || !economy_) return;
  economy_->GivePrizeAmountToWinner(prize_);
}

void GameOverController::SetGameplayTime(double seconds) {
  // Pass and play is tested first, so it decides the name even if the tournament flag is set.
  const char* name = match_.GameMode() == GameModes::PassAndPlay ? "PassNPlay" : (match_.IsTournament() ? "VsTournament" : "Vs");
  backend_->UpdateAnalytics(name, {{"time", static_cast<float>(seconds)}});
}

void GameOverController::BtnIncreaseCoinsPressed() {
  view_.adOfferVisible = false;
  backend_->ShowRewardedVideo(room_.EntryFee / 2);
}

void GameOverController::OnAdCompleted() {
  // The reward paid is half the fee cut to whole coins; show exactly what the wallet received.
  view_.slot2.coinsText = FormatThousands(static_cast<int64_t>(room_.EntryFee / 2) +
                                          static_cast<int64_t>(room_.EntryFee) * room_.PrizeFactor);
}

void GameOverController::BtnOkPopup() {
  view_.levelUpPopupVisible = false;
  if (economy_ && economy_->IsLeagueUpdated()) {
    view_.leagueUpPopupVisible = true;
    view_.leagueUpText = ToUpperAscii(economy_->CurrentRank());
    // Clearing the flag makes the league popup appear once per change. The background stays hidden
    // until that second popup is closed.
    economy_->SetLeagueUpdated(false);
  } else {
    EnableGameOverUI();
  }
}

void GameOverController::BtnOkLeaguePopup() {
  view_.leagueUpPopupVisible = false;
  EnableGameOverUI();
}

void GameOverController::OnOpponentWantsToPlayAgain() {
  if (match_.IsTournament()) return;
  // Switches BtnPlayAgain from asking to accepting.
  opponentWantsRematch_ = true;
  view_.rematchResponseText = opponent_.name + " wants to play again...";
}

void GameOverController::BtnPlayAgain() {
  if (!view_.rematchInteractable) return;
  // Never enabled again here, so a second press can send neither another request nor another
  // acknowledgement.
  view_.rematchInteractable = false;
  if (opponentWantsRematch_) {
    if (hooks_.sendPlayAgainAck) hooks_.sendPlayAgainAck();
    scheduler_.After(REMATCH_DELAY_SECONDS, [this] {
      if (hooks_.loadPlayAgainScene) hooks_.loadPlayAgainScene();
    });
  } else {
    view_.rematchResponseText = "Waiting for " + opponent_.name + " response...";
    iWantRematch_ = true;
    if (hooks_.sendPlayAgain) hooks_.sendPlayAgain();
  }
}

void GameOverController::BtnLoadHome() {
  view_.continueVisible = false;
  if (hooks_.resetOnlineTurn) hooks_.resetOnlineTurn();
  if (hooks_.loadHome) hooks_.loadHome();
}

void GameOverController::BtnAddFriend() {
  if (!view_.addFriendInteractable || !hooks_.sendFriendRequest) return;
  // Disabled before the request goes out, so repeated presses send just one.
  view_.addFriendInteractable = false;
  hooks_.sendFriendRequest([this] { OnRequestSent(); });
}

void GameOverController::OnBtnSharePressed() {
  if (hooks_.share) hooks_.share(view_.shareString, "Play Orvanel Pool");
}

void GameOverController::OnBtnRatePressed() {
  if (hooks_.openStorePage) hooks_.openStorePage();
}

void GameOverController::ShowBubble(ResultSlot& slot, const std::string& content, bool emoji) {
  // The slot is recognised by its address, and each slot has its own timer so that the two
  // players' bubbles expire independently.
  Scheduler::Handle& timer = &slot == &view_.slot1 ? bubble1_ : bubble2_;
  // Without this, an older timer would hide the newer bubble early. A message at 0 s followed by
  // another at 2 s stays up until 5 s, not 3 s.
  scheduler_.Cancel(timer);
  slot.messageBubbleVisible = !emoji;
  slot.emojiBubbleVisible = emoji;
  (emoji ? slot.emoji : slot.messageText) = content;
  ResultSlot* s = &slot;
  timer = scheduler_.After(BUBBLE_SECONDS, [s] {
    s->messageBubbleVisible = false;
    s->emojiBubbleVisible = false;
  });
}

}  // namespace orv
