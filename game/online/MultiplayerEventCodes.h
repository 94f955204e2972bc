#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

namespace orv {

// The match messages two devices exchange in a room. On the wire the code is one unsigned byte.
enum class MultiplayerEventCodes : int32_t {
  ExchangeNames = 1,
  LoadedGamePlayScene = 2,
  AssignPlayerTwo = 3,
  LetsStart = 4,
  BeginTurn = 5,
  TurnEndTimerExpire = 6,
  CueHit = 7,
  SimulationComplete = 8,
  Dummy = 9,
  VARProceed = 10,
  VARProceedAck = 11,
  VARDenial = 12,
  PlayAgain = 13,
  PlayAgainAck = 14,
  CalledPot = 15,
  Count = 16,
  OpponentSuicide = 17,
  SendEmoji = 18,
  SendText = 19,
  SendPushToTalk = 20,
  SendCueStickInUse = 21,
  None = 199,
};

// What an event carries. The three records travel as custom payload types under their type
// codes ('M' table snapshot, 'N' opponent details, 'b' stroke); Int32 is a plain integer.
enum class PayloadKind : uint8_t { None, Int32, GameState, OpponentDetails, CueHitInfo };

// One message of the protocol: its payload and, for an integer payload, the values a receiver
// accepts. sent: false for the codes that are declared but never sent (a receiver rejects them).
// tracked: kept in the sender's and the receiver's EventCache stacks for the resend handshake.
struct EventSpec {
  MultiplayerEventCodes code;
  std::string_view name;
  PayloadKind payload;
  bool tracked;
  bool sent;
  int32_t min = 0;
  int32_t max = 0;
};

inline constexpr int32_t EMOJI_INDEX_MAX = 255;        // quick messages and emoji share one list
inline constexpr int32_t CUE_MATERIAL_ID_MAX = 1000;   // far above the catalogue's materials
inline constexpr int32_t POCKET_NUMBER_MIN = 1, POCKET_NUMBER_MAX = 6;  // a PocketId value

inline constexpr std::array<EventSpec, 22> EVENT_SPECS{{
    {MultiplayerEventCodes::ExchangeNames, "ExchangeNames", PayloadKind::OpponentDetails, true, true},
    {MultiplayerEventCodes::LoadedGamePlayScene, "LoadedGamePlayScene", PayloadKind::None, true, true},
    {MultiplayerEventCodes::AssignPlayerTwo, "AssignPlayerTwo", PayloadKind::None, true, true},
    {MultiplayerEventCodes::LetsStart, "LetsStart", PayloadKind::None, true, true},
    {MultiplayerEventCodes::BeginTurn, "BeginTurn", PayloadKind::None, true, true},
    {MultiplayerEventCodes::TurnEndTimerExpire, "TurnEndTimerExpire", PayloadKind::None, true, true},
    {MultiplayerEventCodes::CueHit, "CueHit", PayloadKind::CueHitInfo, true, true},
    {MultiplayerEventCodes::SimulationComplete, "SimulationComplete", PayloadKind::GameState, true, true},
    {MultiplayerEventCodes::Dummy, "Dummy", PayloadKind::None, true, false},
    {MultiplayerEventCodes::VARProceed, "VARProceed", PayloadKind::None, true, true},
    {MultiplayerEventCodes::VARProceedAck, "VARProceedAck", PayloadKind::None, true, true},
    {MultiplayerEventCodes::VARDenial, "VARDenial", PayloadKind::GameState, true, true},
    {MultiplayerEventCodes::PlayAgain, "PlayAgain", PayloadKind::None, true, true},
    {MultiplayerEventCodes::PlayAgainAck, "PlayAgainAck", PayloadKind::None, true, true},
    {MultiplayerEventCodes::CalledPot, "CalledPot", PayloadKind::Int32, true, true, POCKET_NUMBER_MIN,
     POCKET_NUMBER_MAX},
    {MultiplayerEventCodes::Count, "Count", PayloadKind::None, false, false},
    {MultiplayerEventCodes::OpponentSuicide, "OpponentSuicide", PayloadKind::None, false, true},
    {MultiplayerEventCodes::SendEmoji, "SendEmoji", PayloadKind::Int32, false, true, 0, EMOJI_INDEX_MAX},
    {MultiplayerEventCodes::SendText, "SendText", PayloadKind::Int32, false, true, 0, EMOJI_INDEX_MAX},
    {MultiplayerEventCodes::SendPushToTalk, "SendPushToTalk", PayloadKind::None, false, false},
    {MultiplayerEventCodes::SendCueStickInUse, "SendCueStickInUse", PayloadKind::Int32, false, true, 0,
     CUE_MATERIAL_ID_MAX},
    {MultiplayerEventCodes::None, "None", PayloadKind::None, false, false},
}};

// The message of a wire code; nullptr for a code outside the protocol (the receiver ignores it).
const EventSpec* FindEventSpec(uint8_t code);
// Codes 1 to 15: recorded on sending and on receiving.
bool IsTrackedCode(MultiplayerEventCodes code);
std::string_view ToString(MultiplayerEventCodes code);

// The custom payload types' one-byte type codes, and the tag of a plain integer.
inline constexpr uint8_t TYPE_GAME_STATE = 'M';
inline constexpr uint8_t TYPE_OPPONENT_DETAILS = 'N';
inline constexpr uint8_t TYPE_CUE_HIT_INFO = 'b';
inline constexpr uint8_t TYPE_INT32 = 'i';

// Names and arguments of the remote calls to the other device's connection controller.
inline constexpr std::string_view RPC_MOVE_CUE_STICK = "MoveCueStick";        // yaw (float), depth (float)
inline constexpr std::string_view RPC_MOVE_CUE_BALL = "MoveCueBall";          // x, y, z (floats)
inline constexpr std::string_view RPC_ENABLE_CUE_STICK = "EnableCueStick";    // shown (bool)
inline constexpr std::string_view RPC_ASK_RECEIVER_COUNT = "AskForReceiverCount";  // none
inline constexpr std::string_view RPC_RECEIVER_COUNT = "ReceiverCount";       // count (int32, >= 0)

}  // namespace orv
