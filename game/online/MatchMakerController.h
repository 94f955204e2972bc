#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/core/Scheduler.h"
#include "game/economy/RoomData.h"
#include "game/online/OpponentDetails.h"

namespace orv {

class GameManager;
class IRandom;
class TandemConnection;

inline constexpr double AI_FALLBACK_DELAY = 23.0;   // seconds of public search before the computer sits in
inline constexpr double AI_DISCONNECT_DELAY = 1.5;  // seconds between leaving the seat and disconnecting
inline constexpr double STAKE_ANIMATION_TIME = 3.0;
inline constexpr int32_t AI_LEVEL_LIMIT_DEFAULT = 100;  // no "DisableAIOnLevel" in the title data

// The entry fee's coins: the local wallet and the backend's currency. The economy's adapter
// (ProcessEntryFeeWallet) charges the process-wide wallet; a headless device holds its own.
class IEntryFeeWallet {
 public:
  virtual ~IEntryFeeWallet() = default;
  virtual int32_t Chips() const = 0;
  // Takes fee coins locally and at the backend (a failed backend subtraction is owed for the next
  // login) and records the room entry; false, with nothing taken, when the wallet is short.
  virtual bool ChargeEntryFee(const Room& room, int32_t fee, bool playWithFriend, bool isAIMatch) = 0;
};

// The process-wide wallet, the backend's "CH" and the "EnteredMultiplayerRoom" event.
class ProcessEntryFeeWallet final : public IEntryFeeWallet {
 public:
  int32_t Chips() const override;
  bool ChargeEntryFee(const Room& room, int32_t fee, bool playWithFriend, bool isAIMatch) override;
};

// The match controller's matchmaking flags that the match controller itself does not keep.
struct MatchMakerFlags {
  bool PlayWithFrnd = false;       // choosing a mode or playing a friend game
  bool iAmHost = false;            // this device creates the friend room
  bool ChallengeAccepted = false;  // an invitation was accepted ...
  std::string ChallengeRoom;       // ... from the inviter with this backend id
  bool loadForPlayAgain = false;   // a rematch is being set up
  bool CrossRoomMatch = false;     // title data: rooms without call-the-pocket share one key
  bool disableAiCompletely = false;                   // title data "DisableAI"
  int32_t disableAiAfterLevel = AI_LEVEL_LIMIT_DEFAULT;  // title data "DisableAIOnLevel"
};

// The flags as the start-up left them in the run-time configuration (title data).
MatchMakerFlags TitleDataFlags();

// This player as the page shows them.
struct MatchMakerPlayer {
  std::string name;
  int32_t level = 1;
  std::string picture;
  std::string backendId;
};

// A social-login friend entry of the page's list.
struct FriendEntryView {
  std::string friendId;
  std::string name;
  std::string presence = "Offline";  // "Online" or "Offline"
};

enum class MatchMakerPhase { ModeChoice, Searching, Creating, WaitingForFriend, CodeEntry, Connecting, Found,
                             Stakes, Countdown, Started, Closed };

// What the window draws of the matchmaking page.
struct MatchMakerView {
  MatchMakerPhase phase = MatchMakerPhase::Closed;
  std::string statusText;
  std::string playerName, playerLevel, playerPicture;        // "LV 5"
  std::string opponentName, opponentLevel, opponentPicture;  // empty until known
  std::string roomColor, frame, namePlate;
  std::string potText = "0", playerStake, opponentStake;     // thousands separators
  bool modeChoiceVisible = false;   // public play, host, join, friends list
  bool hostJoinVisible = false;
  bool codeFieldVisible = false;
  bool cancelVisible = true;
  std::string waitText;             // "PLEASE WAIT, CREATING GAME"
  std::string errorText;            // a wrong code's answer
  std::string code;                 // the host's code once the room exists
  std::string inviteLine;           // "INVITE A FRIEND IN ROOM {0} USING CODE" / "Invitation sent"
  bool worldChatShareEnabled = true;
  std::string worldChatShareLabel;
  std::string countdownText;        // "Match starting in 3"
  float countdownRing = 0.0f;       // 1/3, 1/2, 1
  std::string toast;                // the last short notice, e.g. a fee the wallet no longer covers
  std::vector<FriendEntryView> friends;
};

// Where the page leads; every hook is optional.
struct MatchMakerHooks {
  // The online match scene with both names (against the computer when AIEnabled).
  std::function<void(const std::string& me, const std::string& opponent)> startMatch;
  std::function<void()> goHome;
  std::function<void(const std::string& text, const std::string& subject)> share;
  std::function<void(const std::string& message)> sendToWorldChat;
  // Friend invitations: the room named for the inviter exists; the chat sends the invitation.
  std::function<void(const std::string& roomName)> invitationRoomReady;
  std::function<void(int)> playSFX;
};

// Texts and addresses that are configuration.
struct MatchMakerConfig {
  std::string downloadAddress = "https://orvanel.example/download";
  std::string socialGraphAddress = "https://graph.social.example/";
};

// The matchmaking page: public search with the computer standing in after 23 seconds, hosting
// and joining by code, invitations, the rematch, the stakes and the entry fee, the countdown. It
// sets the connection's request and calls ConnectToServer; the connection's screens forward its
// room events here. Timers run on the scheduler's clock.
class MatchMakerController {
 public:
  MatchMakerController(TandemConnection& tandem, GameManager& gm, Scheduler& scheduler, IEntryFeeWallet& wallet,
                       IRandom& random, MatchMakerHooks hooks = {}, MatchMakerConfig config = {});
  ~MatchMakerController();
  MatchMakerController(const MatchMakerController&) = delete;
  MatchMakerController& operator=(const MatchMakerController&) = delete;

  MatchMakerFlags flags;
  MatchMakerPlayer player;

  // Opens the page for room (a catalogue record); friendMode: the room list's play-with-friend.
  void Open(const Room& room, bool friendMode);
  // The page becomes visible.
  void Init();

  // ---- buttons ----
  void PlayPublic();
  void OnBtnHostPressed();
  void OnBtnJoinPressed();
  void OnBtnJoinWithCodePressed(const std::string& typed = {});
  void OnBtnSharePressed();
  void OnBtnShareInWorldChatPressed();
  void OnBtnCancel();

  // ---- friends (the chat fills these) ----
  void SetFriends(std::vector<FriendEntryView> friends);
  void CreateRoomForFrnd();
  // An invitation from the player with inviterBackendId was accepted: the page joins at once.
  void AcceptInvitation(const std::string& inviterBackendId);
  void SetStatus(const std::string& user, int status);

  // ---- the rematch: the finished match's room name + "pg"; join or create it ----
  void StartRematch(const std::string& playAgainRoomName, bool iWillJoinRoom);

  // ---- from the connection ----
  void MatchFound();
  void OnRoomCreated(const std::string& room);
  void IncorrectRoom();
  void RestartMatchMaker();
  void OnOpponentDetailsFetched(const OpponentDetails& details);

  // Per frame: the stake animation.
  void Update();

  const MatchMakerView& View() const { return view_; }
  const Room& CurrentRoom() const { return room_; }
  const std::string& hostRoomID() const { return hostRoomID_; }
  bool inviteFrnd() const { return inviteFrnd_; }
  bool FallbackRunning() const { return fallback_ != 0; }
  const OpponentDetails& Opponent() const { return opponent_; }
  int32_t FeeCharged() const { return feeCharged_; }

  // The room key a search asks for and a created room publishes.
  static std::string RoomKey(const Room& room, bool tournament, bool crossRoomMatch);
  // A host code, 2000 to 100998.
  static int32_t MakeHostCode(IRandom& random);
  // "Guest" followed by five digits from 0 to 8.
  static std::string MakeGuestName(IRandom& random);

 private:
  bool AIAllowed() const;
  void StartFallback();
  void StopFallback();
  void Connect();
  void StandInComputer();
  void BeginStakes();
  void FinishStakes();
  void Countdown(int n);
  void StopTimers();

  TandemConnection& tandem_;
  GameManager& gm_;
  Scheduler& scheduler_;
  IEntryFeeWallet& wallet_;
  IRandom& random_;
  MatchMakerHooks hooks_;
  MatchMakerConfig config_;
  Room room_;
  MatchMakerView view_;
  std::string hostRoomID_;
  bool inviteFrnd_ = false;
  bool isCancelPressed_ = false;
  bool opened_ = false;
  OpponentDetails opponent_;
  int32_t entry_ = 0;       // the stake shown: the room's fee or, full bid, the balance
  int32_t feeCharged_ = 0;  // coins taken for this match (once)
  bool detailsSeen_ = false;
  double stakeStart_ = -1.0;
  Scheduler::Handle fallback_ = 0;
  std::vector<Scheduler::Handle> timers_;
};

}  // namespace orv
