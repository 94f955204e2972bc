#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/CallbackList.h"
#include "game/core/Vector3.h"

namespace orv {

class ICamera;
class RoomData;       // the room catalogue (economy)
class EventsManager;  // the event catalogue (events)

// Process-wide run-time configuration and the player's settings as typed properties with their
// defaults. Settings live in the settings store (PersistentManager); the rest lives for the process.
class GameConfig {
 public:
  // The single instance, created on first use.
  static GameConfig& Instance();
  // Drops the instance so the next Instance() builds a fresh one (tests, a return to start-up).
  static void ResetInstance();

  // --- Run-time configuration -----------------------------------------------------------------
  std::shared_ptr<RoomData> roomData;        // set by the start-up (Bootstrap)
  std::shared_ptr<EventsManager> eventData;  // set by LoadEventCatalogue (events)
  bool isInternetConnected = true;           // last connectivity check
  bool isGameLoaded = false;                 // start-up has finished once
  bool isInGame = false;                     // a match is being played
  bool IsEnteredInRoom = false;              // inside a room's match flow
  bool UseChorus = false;                    // primary voice-chat service allowed (title data)
  bool CrossRoomMatch = false;               // matchmaking may pair rooms (title data)
  bool disableAiCompletely = false;          // no computer stands in online (title data)
  int32_t disableAiAfterLevel = 100;         // level from which no computer stands in (title data)
  int32_t fullBidRoomEntryFee = 0;           // whole balance when the matchmaking page opened, coins
  std::vector<std::string> currentEvents;    // ids of the catalogue's events, in date order
  std::vector<std::string> viewdEvents;      // ids already looked at, mirrored in "ViewedEvents"

  CallbackList<float> HUDLoaded;
  CallbackList<> OnTableShifted;
  CallbackList<Vector3, const ICamera*> OnTableBottomLimitRecieved;  // table's lower edge, viewport
  CallbackList<float> OnTableSizeChanged;
  CallbackList<> IsInGameAction;
  CallbackList<> OnEventViewd;

  // Camera limits of the table-size slider, computed when the instance is created.
  static inline float MinOrthoSize = 0.83f;
  static inline float MaxOrthoSize = 1.0f;
  static inline float MinCameraX = -0.12f;
  // While false the stored table size is not applied to the camera.
  static inline bool shouldEnableTableSize = false;

  // Sets currentEvents to the catalogue's ids in date order and viewdEvents to the non-empty
  // ids stored in "ViewedEvents" (both cleared first).
  void InitViewedEvents(const std::vector<std::string>& eventIdsByDate);
  // Marks one event viewed: appends, stores the list, raises OnEventViewd; a known id is ignored.
  void AddViewdEvent(std::string_view eventID);
  // Marks every current event viewed, raising OnEventViewd once per newly added id.
  void ViewAllCurrentEvent();

  // --- Settings ---------------------------------------------------------------------------------
  float SFXVolume() const;  // 0..1, default 1
  void SetSFXVolume(float volume);
  float MusicVolume() const;  // 0..1, default 0.2
  void SetMusicVolume(float volume);
  float OpponentSpeakerVolume() const;  // 0..1, default 0.25
  void SetOpponentSpeakerVolume(float volume);
  float OpponentMicVolume() const;  // 0..1, default 0.25
  void SetOpponentMicVolume(float volume);
  int32_t CueSensetivity() const;  // 1 fast, 2 medium, 3 slow; default 1
  void SetCueSensetivity(int32_t value);
  int32_t GraphicSettings() const;  // 0 low, 1 medium, 2 high; default 2
  void SetGraphicsSettings(int32_t value);
  bool ShouldVibrate() const;  // default on
  void SetVibrate(bool on);
  float TableSize() const;  // camera size; default the fully zoomed-in size of this screen
  void SaveTableSize(float size);
  // The table size the camera applies: the stored one while shouldEnableTableSize is set, else
  // none (the camera keeps its default framing).
  std::optional<float> AppliedTableSize() const;
  bool isEnteringRoomFirstTime() const;  // true until the setter has been called once
  void SetIsEnteringRoomFirstTime(bool value);
  std::string Player1Name() const;  // default "Player 1"
  void SetPlayer1Name(std::string_view name);
  std::string Player2Name() const;  // default "Player 2"
  void SetPlayer2Name(std::string_view name);

  // --- Encrypted cue data file -----------------------------------------------------------------
  static constexpr const char* CUE_DATA_FILE = "CueSticksDatav0.2.json";  // in the data folder
  static constexpr const char* SHIPPED_CUE_CATALOGUE = "CueSticksData.json";  // shipped with the game
  // Full path of the cue data file: the data folder followed by "/CueSticksDatav0.2.json".
  std::string CueStickDataPath() const;
  // Whether the cue data file exists (start-up writes the shipped catalogue when it does not).
  bool CueDataFileExists() const;
  // Encrypts the text with the cue file password and, only then, replaces the file. Any failure
  // (an empty text included) is logged as "Exception IO" and leaves the old file; returns success.
  bool SaveCueStickDataFile(std::string_view text);
  // Throws (any std::exception, its text naming the fault) when a decrypted text is not a
  // catalogue the game can use.
  using CueCatalogueCheck = std::function<void(std::string_view)>;
  // The decrypted cue catalogue. A file that is missing, does not decrypt (altered, truncated,
  // another password) or decrypts to a text that check refuses is recreated from the shipped
  // catalogue, with an error in the log unless it was missing; empty text when there is no
  // catalogue at all.
  std::string GetCueDataFile(const CueCatalogueCheck& check = nullptr);

  // --- Camera limits ----------------------------------------------------------------------------
  // Width over height of the current screen; 16:9 when no camera is installed.
  static float ScreenAspect();
  // The table-size slider's limits and the camera's x position at the smallest size.
  struct CameraLimits {
    float minCameraX, minOrthoSize, maxOrthoSize;
  };
  // The limits for a screen of this aspect (width over height).
  static CameraLimits LimitsFor(float aspect);
  // Sets MinCameraX, MinOrthoSize and MaxOrthoSize for a screen of this aspect.
  static void ComputeCameraLimits(float aspect);
  // The default table size for a screen of this aspect (the minimum camera size).
  static float DefaultTableSize(float aspect);
  // Camera x position for a table size, keeping the table anchored as it shrinks.
  static float CameraXForTableSize(float size);

  // --- Device -----------------------------------------------------------------------------------
  // Whether voice chat may start its audio engine (no microphone permission gate on this host).
  bool ShouldAudioEngineInitialized() const { return true; }
  // Sets isInGame and raises IsInGameAction.
  void IsUserInGame(bool value);
  // The default vibration, when vibration is on.
  void TapVibrate() const;
  // A vibration of the given length in milliseconds, when vibration is on.
  void TapVibrateCustom(int milliseconds) const;
  void TapCancelVibrate() const;
  void TapPopVibrate() const;
  void TapPeekVibrate() const;
  void TapNopeVibrate() const;

  // --- List encoding ----------------------------------------------------------------------------
  // Splits text at every delimiter, keeping empty pieces.
  static std::vector<std::string> SplitString(std::string_view text, std::string_view delimiter);
  // Joins the integers' decimal forms with delimiter.
  static std::string IntListToDelimitedString(const std::vector<int32_t>& list, std::string_view delimiter);

  GameConfig(const GameConfig&) = delete;
  GameConfig& operator=(const GameConfig&) = delete;

 private:
  GameConfig();
};

}  // namespace orv
