/*
 * Drives the matchmaking page from opening a room to the start of the match. Open resets the
 * page's state and has to come first, because many entry points return at once while opened_ is
 * false. A search, host, join or rematch fills in the connection's request and connects. The
 * opponent's details, real or made up for the computer, then lead through the fee, the stake
 * animation and the countdown to the startMatch hook; a tournament goes straight to the countdown.
 * Delays are scheduler callbacks that StopTimers cancels, while Update moves the stakes frame by
 * frame.
 */
#include "game/online/MatchMakerController.h"

#include <algorithm>
#include <cctype>

#include "game/account/GameConfig.h"
#include "game/core/Random.h"
#include "game/economy/CoinText.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/RoomFees.h"
#include "game/match/GameManager.h"
#include "game/online/TandemConnection.h"
#include "game/platform/Log.h"

namespace orv {
namespace {
constexpr double COUNTDOWN_STEP = 1.0;
constexpr int SFX_STAKES = 1;
constexpr int SFX_CANCEL = 2;
constexpr int PRESENCE_ONLINE = 2;

std::string Upper(std::string s) {
  // toupper is undefined for negative values, so each char passes through unsigned char first.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
std::string Level(int32_t level) { return "LV " + std::to_string(level); }
bool AllDigits(const std::string& s) {
  // An empty code is refused explicitly, since all_of holds for an empty range.
  return !s.empty() && s.size() <= 12 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
// A whole number in [lo, hi] from a uniform value in [0, 1).
int32_t Pick(IRandom& random, int32_t lo, int32_t hi) {
  // The span counts both ends: for 0 to 8 it is 9, so a value of 0.5 gives 4.5, cut to 4. The
  // clamp keeps a value rounded up to the span inside hi.
  const auto span = static_cast<double>(hi - lo + 1);
  const auto v = static_cast<int32_t>(static_cast<double>(random.Value()) * span);
  return std::clamp(lo + v, lo, hi);
}
}  // namespace

// Fills just the three title data fields; assigning the result to a controller's flags therefore
// also resets its friend, invitation and rematch flags.
MatchMakerFlags TitleDataFlags() {
  const GameConfig& config = GameConfig::Instance();
  MatchMakerFlags f;
  f.CrossRoomMatch = config.CrossRoomMatch;
  f.disableAiCompletely = config.disableAiCompletely;
  f.disableAiAfterLevel = config.disableAiAfterLevel;
  return f;
}

int32_t ProcessEntryFeeWallet::Chips() const { return InventoryManagementSystem::Instance().Chips(); }

bool ProcessEntryFeeWallet::ChargeEntryFee(const Room& room, int32_t fee, bool playWithFriend, bool isAIMatch) {
  return ChargeOnlineEntryFee(room, fee, playWithFriend, isAIMatch);
}

MatchMakerController::MatchMakerController(TandemConnection& tandem, GameManager& gm, Scheduler& scheduler,
                                           IEntryFeeWallet& wallet, IRandom& random, MatchMakerHooks hooks,
                                           MatchMakerConfig config)
    : tandem_(tandem), gm_(gm), scheduler_(scheduler), wallet_(wallet), random_(random), hooks_(std::move(hooks)),
      config_(std::move(config)) {}

// The pending callbacks capture this, so they must not outlive the controller.
MatchMakerController::~MatchMakerController() { StopTimers(); }

// Players meet when their keys are equal. With cross-room matching, room 3 gives "a" unless it is
// a pot8Ball room, which keeps "3" and so its own opponents; without it, each room uses its id.
std::string MatchMakerController::RoomKey(const Room& room, bool tournament, bool crossRoomMatch) {
  if (tournament) return crossRoomMatch ? "a" : "tm";
  return crossRoomMatch && !room.pot8Ball ? "a" : std::to_string(room.id);
}

// Pick yields 1000 to 99998 and the addition shifts that to 2000 to 100998, so a code has four to
// six digits and passes AllDigits on the joining side.
int32_t MatchMakerController::MakeHostCode(IRandom& random) { return Pick(random, 1000, 99998) + 1000; }

std::string MatchMakerController::MakeGuestName(IRandom& random) {
  std::string name = "Guest";
  for (int i = 0; i < 5; ++i) name += static_cast<char>('0' + Pick(random, 0, 8));
  return name;
}

void MatchMakerController::StopTimers() {
  StopFallback();
  for (auto h : timers_) scheduler_.Cancel(h);
  timers_.clear();
  // A negative start marks the stake animation as not running, which turns Update into a no-op.
  stakeStart_ = -1.0;
}

void MatchMakerController::Open(const Room& room, bool friendMode) {
  // Comes before the reset so that no callback of the previous visit acts on the new page.
  StopTimers();
  room_ = room;
  flags.PlayWithFrnd = friendMode;
  flags.iAmHost = false;
  gm_.GameMode = GameModes::PlayOnline;
  gm_.currenRoomId = room.id;
  gm_.AIEnabled = false;
  // The friends list comes from outside through SetFriends, so it is carried over the reset of the
  // view.
  auto friends = std::move(view_.friends);
  view_ = {};
  view_.friends = std::move(friends);
  hostRoomID_.clear();
  inviteFrnd_ = false;
  isCancelPressed_ = false;
  opponent_ = {};
  detailsSeen_ = false;
  feeCharged_ = 0;
  // Must be set before Init, which does nothing on a page that is not open. The fresh view is in
  // phase Closed, which makes Init choose the first phase.
  opened_ = true;
  Init();
}

// Runs again on an open page, from PlayPublic, StartRematch and AcceptInvitation, so it refreshes
// texts but picks a phase only when the page is still Closed.
void MatchMakerController::Init() {
  if (!opened_) return;
  view_.playerName = player.name;
  view_.playerLevel = Level(player.level);
  view_.playerPicture = player.picture;
  if (gm_.isTournament) {
    view_.frame = "Rooms/bg-frame-room6";
    view_.namePlate = "Rooms/bg-name-center-room6";
    view_.roomColor.clear();
  } else {
    view_.roomColor = room_.color;
    view_.frame = room_.RoomBackground;
    view_.namePlate = "Rooms/" + room_.RoomNameForeground + "-center";
  }
  // The stake a full-bid room shows is the balance now; the fee charged later is this figure.
  if (feeCharged_ != 0) {
    // Paid already: the stake stays what was charged.
  } else if (room_.costDetails.isFullBid) {
    entry_ = wallet_.Chips();
    GameConfig::Instance().fullBidRoomEntryFee = entry_;
  } else {
    entry_ = room_.costDetails.EntryFee;
  }
  // A running animation or a finished one owns these texts; resetting them then would wipe the pot
  // already shown.
  if (stakeStart_ < 0.0 && view_.phase != MatchMakerPhase::Countdown && view_.phase != MatchMakerPhase::Started) {
    view_.potText = "0";
    view_.playerStake = view_.opponentStake = FormatCoins(entry_);
  }
  if (view_.phase == MatchMakerPhase::Closed) {
    if (flags.PlayWithFrnd) {
      view_.phase = MatchMakerPhase::ModeChoice;
      view_.statusText = "SELECT A MODE";
      view_.modeChoiceVisible = view_.hostJoinVisible = true;
    } else {
      view_.phase = MatchMakerPhase::Searching;
    }
  }
  if (flags.loadForPlayAgain) view_.statusText = "Waiting for rematch";
  // An accepted invitation skips the mode choice. The join is called without a code because it
  // reads the inviter's id from flags.ChallengeRoom.
  if (flags.ChallengeAccepted && flags.PlayWithFrnd && view_.phase == MatchMakerPhase::ModeChoice)
    OnBtnJoinWithCodePressed();
}

bool MatchMakerController::AIAllowed() const {
  // The limit itself is excluded: with 100, level 99 may meet the computer and level 100 may not.
  return !flags.disableAiCompletely && player.level < flags.disableAiAfterLevel;
}

// Callers set request.kind and its room name first; the key is worked out here each time, from the
// current room and flags.
void MatchMakerController::Connect() {
  tandem_.request.roomKey = RoomKey(room_, gm_.isTournament, flags.CrossRoomMatch);
  tandem_.ConnectToServer();
}

void MatchMakerController::PlayPublic() {
  if (!opened_) return;
  flags.PlayWithFrnd = false;
  view_.phase = MatchMakerPhase::Searching;
  view_.statusText = "Searching for a opponent";
  view_.modeChoiceVisible = view_.hostJoinVisible = false;
  tandem_.request.kind = MatchRequest::Kind::Random;
  Connect();
  if (AIAllowed() && !room_.pot8Ball) StartFallback();
  // The phase is Searching by now, so this refreshes the texts and stakes without reopening the
  // mode choice.
  Init();
}

// The computer sits in after 23 + 1.5 = 24.5 seconds: first the seat is given up, then the
// connection is dropped. Starting again replaces a pending fallback, so two never wait at once.
void MatchMakerController::StartFallback() {
  StopFallback();
  fallback_ = scheduler_.After(AI_FALLBACK_DELAY, [this] {
    fallback_ = 0;
    gm_.AIEnabled = true;
    tandem_.LeaveRoom();
    timers_.push_back(scheduler_.After(AI_DISCONNECT_DELAY, [this] {
      tandem_.Disconnect();
      StandInComputer();
    }));
  });
}

void MatchMakerController::StopFallback() {
  if (fallback_) scheduler_.Cancel(fallback_);
  fallback_ = 0;
}

// The made-up guest takes the same path as a real opponent, so fee, stakes and countdown need no
// separate handling. It copies the player's level to look like an even match.
void MatchMakerController::StandInComputer() {
  OpponentDetails guest;
  guest.name = MakeGuestName(random_);
  guest.loginType = LoginType::Guest;
  guest.level = player.level;
  guest.photoId = "UI/Avatar/avatar-0";
  tandem_.TurnManager().opponentDetails = guest;
  OnOpponentDetailsFetched(guest);
}

void MatchMakerController::OnBtnHostPressed() {
  if (!opened_ || view_.phase != MatchMakerPhase::ModeChoice) return;
  view_.hostJoinVisible = false;
  view_.waitText = "PLEASE WAIT, CREATING GAME";
  view_.phase = MatchMakerPhase::Creating;
  flags.PlayWithFrnd = true;
  flags.iAmHost = true;
  hostRoomID_ = std::to_string(MakeHostCode(random_));
  tandem_.request.kind = MatchRequest::Kind::FriendHost;
  // Room id and code are joined: room 3 with code 2500 becomes "32500". A guest builds the same
  // name only from the same room, while hostRoomID_ keeps the bare code for display and sharing.
  tandem_.request.hostRoomName = std::to_string(room_.id) + hostRoomID_;
  Connect();
}

void MatchMakerController::OnBtnJoinPressed() {
  if (!opened_) return;
  view_.hostJoinVisible = false;
  view_.codeFieldVisible = true;
  view_.phase = MatchMakerPhase::CodeEntry;
  view_.statusText = "Enter code to connect game";
}

void MatchMakerController::OnBtnJoinWithCodePressed(const std::string& typed) {
  if (!opened_) return;
  const std::string code = flags.ChallengeAccepted ? flags.ChallengeRoom : typed;
  // Set before the code is checked, because IncorrectRoom ignores calls outside friend play.
  flags.PlayWithFrnd = true;
  flags.iAmHost = false;
  // A code that cannot name a room gets the wrong code's answer without a trip to the service.
  if (!flags.ChallengeAccepted && !AllDigits(code)) {
    IncorrectRoom();
    return;
  }
  hostRoomID_ = code;
  tandem_.request.kind = MatchRequest::Kind::FriendGuest;
  tandem_.request.hostRoomName = std::to_string(room_.id) + code;
  view_.codeFieldVisible = false;
  view_.errorText.clear();
  view_.hostJoinVisible = view_.modeChoiceVisible = false;
  view_.phase = MatchMakerPhase::Connecting;
  view_.statusText = "Connecting the game";
  Connect();
}

void MatchMakerController::OnRoomCreated(const std::string&) {
  // Rooms created outside friend play need no waiting screen or code.
  if (!opened_ || !flags.PlayWithFrnd) return;
  view_.waitText.clear();
  view_.hostJoinVisible = view_.modeChoiceVisible = false;
  view_.phase = MatchMakerPhase::WaitingForFriend;
  if (inviteFrnd_) {
    view_.statusText = "Waiting for your friend";
    view_.inviteLine = "Invitation sent";
    // The invitation gets the full room name, whereas the code branch below shows the code without
    // the room id.
    if (hooks_.invitationRoomReady) hooks_.invitationRoomReady(tandem_.request.hostRoomName);
  } else {
    view_.statusText = "Waiting for a friend";
    view_.code = hostRoomID_;
    view_.inviteLine = "INVITE A FRIEND IN ROOM " + Upper(room_.Name) + " USING CODE";
  }
}

void MatchMakerController::IncorrectRoom() {
  if (!opened_ || !flags.PlayWithFrnd) return;
  // Without this the next try would ignore the typed code and use the inviter's id again.
  flags.ChallengeAccepted = false;
  view_.errorText = "Incorrect Room or Code entered, Please try again";
  view_.codeFieldVisible = true;
  view_.phase = MatchMakerPhase::CodeEntry;
  view_.statusText = "Play with a friend";
}

void MatchMakerController::OnBtnSharePressed() {
  if (!hooks_.share || hostRoomID_.empty()) return;
  hooks_.share("Come and Join me in room " + Upper(room_.Name) + " in Orvanel Pool game. My invite code is " +
                   hostRoomID_ + ". Download Now " + config_.downloadAddress,
               "Play Orvanel Pool");
}

void MatchMakerController::OnBtnShareInWorldChatPressed() {
  if (!view_.worldChatShareEnabled || hostRoomID_.empty()) return;
  if (hooks_.sendToWorldChat)
    hooks_.sendToWorldChat(player.name + "__nsl__" + "Come and Join me in room " + Upper(room_.Name) +
                           " in Orvanel Pool game. My invite code is " + hostRoomID_);
  // One share per visit: the button stays off until Open resets the view.
  view_.worldChatShareEnabled = false;
  view_.worldChatShareLabel = "SOMEONE WILL JOIN SOON";
}

void MatchMakerController::SetFriends(std::vector<FriendEntryView> friends) { view_.friends = std::move(friends); }

void MatchMakerController::CreateRoomForFrnd() {
  if (!opened_ || player.backendId.empty()) return;
  view_.hostJoinVisible = false;
  view_.waitText = "PLEASE WAIT, CREATING GAME";
  view_.phase = MatchMakerPhase::Creating;
  flags.PlayWithFrnd = true;
  flags.iAmHost = true;
  inviteFrnd_ = true;
  // The host's own backend id replaces a random code. The invited device holds the same id through
  // AcceptInvitation, so both arrive at the same room name.
  hostRoomID_ = player.backendId;
  tandem_.request.kind = MatchRequest::Kind::FriendHost;
  tandem_.request.hostRoomName = std::to_string(room_.id) + hostRoomID_;
  Connect();
}

// Joins at once when the page is in ModeChoice. On a closed page Init returns, and the flags wait
// for the next Open in friend mode.
void MatchMakerController::AcceptInvitation(const std::string& inviterBackendId) {
  if (inviterBackendId.empty()) return;
  flags.ChallengeAccepted = true;
  flags.ChallengeRoom = inviterBackendId;
  flags.PlayWithFrnd = true;
  Init();
}

void MatchMakerController::SetStatus(const std::string& user, int status) {
  for (auto& f : view_.friends)
    if (f.friendId == user) f.presence = status == PRESENCE_ONLINE ? "Online" : "Offline";
}

// Resets neither feeCharged_ nor detailsSeen_, so a new match needs Open first; otherwise the old
// payment would count and the opponent's details would be ignored.
void MatchMakerController::StartRematch(const std::string& playAgainRoomName, bool iWillJoinRoom) {
  if (!opened_ || playAgainRoomName.empty()) return;
  flags.loadForPlayAgain = true;
  flags.PlayWithFrnd = false;
  view_.phase = MatchMakerPhase::Searching;
  Init();
  tandem_.request.kind = MatchRequest::Kind::Rematch;
  tandem_.request.playAgainRoomName = playAgainRoomName;
  tandem_.request.iWillJoinRoom = iWillJoinRoom;
  Connect();
}

void MatchMakerController::MatchFound() {
  if (!opened_) return;
  view_.modeChoiceVisible = view_.hostJoinVisible = view_.codeFieldVisible = false;
  view_.friends.clear();
  view_.waitText.clear();
  view_.phase = MatchMakerPhase::Found;
  // The connection sets waitingforOpponent itself; nothing is awaited from the computer.
  StopFallback();
  view_.cancelVisible = false;
}

void MatchMakerController::RestartMatchMaker() {
  if (!opened_) return;
  // The opponent left before the match: a fresh search. A fee already taken on this page stays
  // paid for the match the search finds.
  StopTimers();
  opponent_ = {};
  // Reopens the latch in OnOpponentDetailsFetched; left set, it would drop the next opponent's
  // details.
  detailsSeen_ = false;
  view_.opponentName.clear();
  view_.opponentLevel.clear();
  view_.opponentPicture.clear();
  view_.countdownText.clear();
  view_.potText = "0";
  view_.playerStake = view_.opponentStake = FormatCoins(entry_);
  view_.phase = MatchMakerPhase::Searching;
  view_.cancelVisible = true;
  if (flags.PlayWithFrnd || !AIAllowed()) return;
  StartFallback();
}

void MatchMakerController::OnOpponentDetailsFetched(const OpponentDetails& details) {
  // Acts once per opponent, since a repeated delivery would start the stakes or the countdown a
  // second time.
  if (!opened_ || detailsSeen_) return;
  detailsSeen_ = true;
  opponent_ = details;
  view_.opponentName = details.name;
  view_.opponentLevel = Level(details.level);
  view_.opponentPicture = details.loginType == LoginType::Socialnet
                              ? config_.socialGraphAddress + details.photoId + "/picture?type=normal"
                              : details.photoId;
  view_.phase = MatchMakerPhase::Found;
  // Headless pictures are there at once; the window's loader calls the same path when it has one.
  if (gm_.isTournament) {
    Countdown(3);
    return;
  }
  BeginStakes();
}

// Charges before anything moves, and skips the charge when feeCharged_ shows that this visit has
// paid, as after RestartMatchMaker.
void MatchMakerController::BeginStakes() {
  if (hooks_.playSFX) hooks_.playSFX(SFX_STAKES);
  const bool ai = gm_.AIEnabled;
  if (feeCharged_ == 0) {
    if (!wallet_.ChargeEntryFee(room_, entry_, flags.PlayWithFrnd, ai)) {
      // The wallet shrank since the page opened: leave rather than play unpaid.
      Log().Error("Entry fee of " + std::to_string(entry_) + " not covered by the wallet; leaving the room");
      // OnBtnCancel leaves the view's texts alone, so the toast is still there once the page has
      // closed.
      view_.toast = "You don't have enough coins";
      OnBtnCancel();
      return;
    }
    feeCharged_ = entry_;
  }
  view_.phase = MatchMakerPhase::Stakes;
  stakeStart_ = scheduler_.Clock().Now();
  // Draws the first frame at once, with an empty pot and full stakes.
  Update();
}

// Both figures are linear in time. With an entry of 1000, a PrizeFactor of 2 and 1.5 of 3 seconds
// gone, the pot shows 1,000 and each stake 500.
void MatchMakerController::Update() {
  if (stakeStart_ < 0.0) return;
  const double t = scheduler_.Clock().Now() - stakeStart_;
  if (t >= STAKE_ANIMATION_TIME) {
    FinishStakes();
    return;
  }
  const double pot = static_cast<double>(entry_) * room_.costDetails.PrizeFactor * t / STAKE_ANIMATION_TIME;
  const double stake = static_cast<double>(entry_) * (1.0 - t / STAKE_ANIMATION_TIME);
  view_.potText = FormatCoins(static_cast<int64_t>(pot));
  view_.playerStake = view_.opponentStake = FormatCoins(static_cast<int64_t>(stake));
}

void MatchMakerController::FinishStakes() {
  // Cleared first, so later frames do not finish again and start further countdowns.
  stakeStart_ = -1.0;
  // Sets the exact end figures, which the frames before the end do not reach.
  view_.potText = FormatCoins(MultiplyCoins(entry_, room_.costDetails.PrizeFactor));
  view_.playerStake = view_.opponentStake = "0";
  Countdown(3);
}

// Calls itself through the scheduler with 3, 2, 1 and 0, one second apart, so the match starts
// three seconds after the first call. The ring shows 1/n.
void MatchMakerController::Countdown(int n) {
  view_.cancelVisible = false;
  if (n == 0) {
    view_.phase = MatchMakerPhase::Started;
    view_.countdownText.clear();
    flags.loadForPlayAgain = false;
    if (hooks_.startMatch) hooks_.startMatch(player.name, opponent_.name);
    return;
  }
  view_.phase = MatchMakerPhase::Countdown;
  view_.countdownText = "Match starting in " + std::to_string(n);
  view_.countdownRing = n == 3 ? 1.0f / 3.0f : n == 2 ? 0.5f : 1.0f;
  timers_.push_back(scheduler_.After(COUNTDOWN_STEP, [this, n] { Countdown(n - 1); }));
}

// Sound and navigation happen once per visit, but the teardown runs on every call. Clearing
// opened_ makes late connection events harmless until the next Open.
void MatchMakerController::OnBtnCancel() {
  if (!isCancelPressed_) {
    isCancelPressed_ = true;
    if (hooks_.playSFX) hooks_.playSFX(SFX_CANCEL);
    if (hooks_.goHome) hooks_.goHome();
  }
  StopTimers();
  flags.loadForPlayAgain = false;
  view_.phase = MatchMakerPhase::Closed;
  opened_ = false;
}

}  // namespace orv
